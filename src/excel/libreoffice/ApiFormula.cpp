#include "ApiFormula.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace lo {

namespace {

// Functions that LibreOffice's English API names and Excel names alike. Not here: TRUE() and
// FALSE() (Excel prints no parentheses), CEILING, FLOOR and the add-in functions (other names).
constexpr auto kSameNames = std::to_array<std::string_view>({
    "ABS",     "ADDRESS",    "AND",      "AVERAGE",     "AVERAGEA",   "CHAR",      "CHOOSE",
    "CODE",    "COLUMN",     "COLUMNS",  "CONCATENATE", "COUNT",      "COUNTA",    "COUNTBLANK",
    "COUNTIF", "DATE",       "DAY",      "EXACT",       "EXP",        "FIND",      "HLOOKUP",
    "HOUR",    "IF",         "INDEX",    "INDIRECT",    "INT",        "ISBLANK",   "ISERR",
    "ISERROR", "ISNA",       "ISNUMBER", "ISTEXT",      "LARGE",      "LEFT",      "LEN",
    "LN",      "LOG",        "LOG10",    "LOOKUP",      "LOWER",      "MATCH",     "MAX",
    "MEDIAN",  "MID",        "MIN",      "MINUTE",      "MOD",        "MONTH",     "NA",
    "NOT",     "NOW",        "OFFSET",   "OR",          "PI",         "POWER",     "PRODUCT",
    "PROPER",  "REPLACE",    "REPT",     "RIGHT",       "ROUND",      "ROUNDDOWN", "ROUNDUP",
    "ROW",     "ROWS",       "SEARCH",   "SECOND",      "SIGN",       "SMALL",     "SQRT",
    "STDEV",   "SUBSTITUTE", "SUM",      "SUMIF",       "SUMPRODUCT", "TEXT",      "TIME",
    "TODAY",   "TRIM",       "TRUNC",    "UPPER",       "VALUE",      "VAR",       "VLOOKUP",
    "WEEKDAY", "YEAR",
});
static_assert(std::is_sorted(kSameNames.begin(), kSameNames.end()), "looked up by halving");

bool hasSameName(QStringView name) {
    if (name.size() > 16)
        return false;
    char ascii[16];
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i].unicode() > 0x7F)
            return false;
        ascii[i] = char(name[i].unicode());
    }
    return std::binary_search(kSameNames.begin(), kSameNames.end(),
                              std::string_view(ascii, size_t(name.size())));
}

bool isAsciiUpper(QChar c) {
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Reads formulas from left to right; fails at the first token it does not know.
class Converter {
public:
    Converter(QStringView formula, const excel::Grid& grid) : m_in(formula), m_grid(grid) {
        m_out.reserve(formula.size());
    }

    std::optional<QString> run() {
        if (m_in.size() < 2 || m_in[0] != QLatin1Char('='))
            return std::nullopt;
        m_out += QLatin1Char('=');
        m_pos = 1;
        while (m_pos < m_in.size()) {
            if (!token())
                return std::nullopt;
        }
        return std::move(m_out);
    }

private:
    QChar at(qsizetype i) const { return i < m_in.size() ? m_in[i] : QChar(); }

    bool token() {
        const QChar c = m_in[m_pos];
        switch (c.unicode()) {
        case '"':
            return string();
        case ';':
            m_out += QLatin1Char(',');
            ++m_pos;
            return true;
        case '+':
        case '-':
        case '*':
        case '/':
        case '^':
        case '&':
        case '=':
        case '<':
        case '>':
        case '%':
        case '(':
        case ')':
            m_out += c;
            ++m_pos;
            return true;
        case '\'':
            return quotedSheetReference();
        default:
            break;
        }
        if (isDigit(c) || (c == QLatin1Char('.') && isDigit(at(m_pos + 1))))
            return number();
        if (c == QLatin1Char('$') && at(m_pos + 1) == QLatin1Char('\''))
            return quotedSheetReference();
        if (c == QLatin1Char('$') || c.isLetter())
            return sheetReference() || reference() || function();
        return false;
    }

    bool string() {
        qsizetype end = m_pos + 1;
        for (;;) {
            if (end >= m_in.size())
                return false;
            if (m_in[end] == QLatin1Char('"')) {
                if (at(end + 1) != QLatin1Char('"'))
                    break;
                ++end;
            }
            ++end;
        }
        m_out += m_in.sliced(m_pos, end + 1 - m_pos);
        m_pos = end + 1;
        return true;
    }

    bool number() {
        qsizetype end = m_pos;
        while (isDigit(at(end)))
            ++end;
        if (at(end) == QLatin1Char('.')) {
            ++end;
            while (isDigit(at(end)))
                ++end;
        }
        if (at(end) == QLatin1Char('E') || at(end) == QLatin1Char('e')) {
            qsizetype exponent = end + 1;
            if (at(exponent) == QLatin1Char('+') || at(exponent) == QLatin1Char('-'))
                ++exponent;
            if (!isDigit(at(exponent)))
                return false;
            while (isDigit(at(exponent)))
                ++exponent;
            end = exponent;
        }
        if (isNameChar(at(end)) || at(end) == QLatin1Char('.') || at(end) == QLatin1Char('$'))
            return false;
        m_out += m_in.sliced(m_pos, end - m_pos);
        m_pos = end;
        return true;
    }

    // "A1", "$A$1", "A1:B2" within the grid; whole columns (down to its last row) are left to
    // LibreOffice, which prints them its own way.
    bool cell(qsizetype& pos) const {
        qsizetype p = pos;
        if (at(p) == QLatin1Char('$'))
            ++p;
        int column = 0;
        int letters = 0;
        while (isAsciiUpper(at(p)) && letters < 3) {
            column = column * 26 + (at(p).unicode() - 'A' + 1);
            ++p;
            ++letters;
        }
        if (letters == 0 || column > m_grid.columns)
            return false;
        if (at(p) == QLatin1Char('$'))
            ++p;
        if (!isDigit(at(p)) || at(p) == QLatin1Char('0'))
            return false;
        int row = 0;
        while (isDigit(at(p)) && row < m_grid.rows)
            row = row * 10 + (m_in[p++].unicode() - '0');
        if (row >= m_grid.rows || isNameChar(at(p)) || at(p) == QLatin1Char('.') ||
            at(p) == QLatin1Char('$') || at(p) == QLatin1Char('('))
            return false;
        pos = p;
        return true;
    }

    bool area(qsizetype& pos) const {
        qsizetype p = pos;
        if (!cell(p))
            return false;
        if (at(p) == QLatin1Char(':')) {
            ++p;
            if (!cell(p))
                return false;
        }
        pos = p;
        return true;
    }

    bool reference() {
        qsizetype end = m_pos;
        if (!area(end))
            return false;
        m_out += m_in.sliced(m_pos, end - m_pos);
        m_pos = end;
        return true;
    }

    // "$Daten.A1", "Daten.$A$1:$B$3" → "Daten!A1", "Daten!$A$1:$B$3"; names that Excel would
    // quote or that could be read as a reference are left to LibreOffice.
    bool sheetReference() {
        qsizetype p = m_pos;
        if (at(p) == QLatin1Char('$'))
            ++p;
        const qsizetype nameStart = p;
        if (!at(p).isLetter())
            return false;
        while (isNameChar(at(p)))
            ++p;
        if (at(p) != QLatin1Char('.'))
            return false;
        const QStringView name = m_in.sliced(nameStart, p - nameStart);
        if (!plainSheetName(name))
            return false;
        ++p;
        const qsizetype refStart = p;
        if (!area(p))
            return false;
        m_out += name;
        m_out += QLatin1Char('!');
        m_out += m_in.sliced(refStart, p - refStart);
        m_pos = p;
        return true;
    }

    // "$'Meine Daten'.A1" → "'Meine Daten'!A1": only names with a blank and otherwise letters,
    // digits and "_", which both quote alike.
    bool quotedSheetReference() {
        const qsizetype nameStart = m_in[m_pos] == QLatin1Char('$') ? m_pos + 1 : m_pos;
        qsizetype p = nameStart + 1;
        bool blank = false;
        while (p < m_in.size() && m_in[p] != QLatin1Char('\'')) {
            if (m_in[p] == QLatin1Char(' '))
                blank = true;
            else if (!isNameChar(m_in[p]))
                return false;
            ++p;
        }
        if (!blank || at(p) != QLatin1Char('\'') || at(p + 1) != QLatin1Char('.'))
            return false;
        const qsizetype nameEnd = p + 1;
        p += 2;
        const qsizetype refStart = p;
        if (!area(p))
            return false;
        m_out += m_in.sliced(nameStart, nameEnd - nameStart);
        m_out += QLatin1Char('!');
        m_out += m_in.sliced(refStart, p - refStart);
        m_pos = p;
        return true;
    }

    // What both print without quotes: four or more letters (or "_"), then digits or nothing
    // ("Daten", "Tabelle1", "Übersicht"). Shorter ones could be read as a column ("AB12") or an
    // R1C1 reference, and the logical constants need quotes too.
    static bool plainSheetName(QStringView name) {
        qsizetype letters = 0;
        while (letters < name.size() && (name[letters].isLetter() || name[letters] == u'_'))
            ++letters;
        for (qsizetype i = letters; i < name.size(); ++i) {
            if (!isDigit(name[i]))
                return false;
        }
        return letters >= 4 && name.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) != 0 &&
               name.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) != 0;
    }

    bool function() {
        qsizetype end = m_pos;
        while (isAsciiUpper(at(end)) || isDigit(at(end)))
            ++end;
        if (at(end) != QLatin1Char('(') || !hasSameName(m_in.sliced(m_pos, end - m_pos)))
            return false;
        m_out += m_in.sliced(m_pos, end + 1 - m_pos);
        m_pos = end + 1;
        return true;
    }

    QStringView m_in;
    const excel::Grid m_grid;
    qsizetype m_pos = 0;
    QString m_out;
};

} // namespace

std::optional<QString> excelFormulaFromApi(QStringView formula, const excel::Grid& grid) {
    return Converter(formula, grid).run();
}

} // namespace lo
