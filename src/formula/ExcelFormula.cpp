#include "ExcelFormula.h"

#include "AsciiCase.h"
#include "ErrorCode.h"

#include <array>
#include <pcre2.h> // 16-bit code units, set by the build
#include <QLocale>
#include <QStringView>
#include <QVarLengthArray>
#include <stdexcept>

namespace {

constexpr std::array<QStringView, 3> comparators = {u">=", u"<=", u"<>"};
constexpr QStringView comparisonLeaders = u"<>=";

int doIndexOf(const auto& list, QStringView text) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == text)
            return static_cast<int>(i);
    }
    return -1;
}

// One digit 1-9, optionally a point and digits, and a capital E: the pending text of a number
// whose exponent sign follows. Compiled once per process; matching only reads the code, so it
// may be shared. "$" must mean the end of the text, not also a final line break.
class ExponentPattern {
public:
    ExponentPattern() {
        static constexpr char16_t pattern[] = u"^[1-9]{1}(\\.[0-9]+)?E{1}$";
        int error = 0;
        PCRE2_SIZE offset = 0;
        m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                               PCRE2_DOLLAR_ENDONLY, &error, &offset, nullptr);
        if (!m_code)
            throw std::logic_error("exponent pattern does not compile");
    }
    ~ExponentPattern() { pcre2_code_free(m_code); }
    ExponentPattern(const ExponentPattern&) = delete;
    ExponentPattern& operator=(const ExponentPattern&) = delete;

    static const ExponentPattern& instance() {
        static const ExponentPattern pattern;
        return pattern;
    }

    bool matches(QStringView text) const {
        pcre2_match_data* data = pcre2_match_data_create_from_pattern(m_code, nullptr);
        const int rc = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(text.utf16()),
                                   static_cast<PCRE2_SIZE>(text.size()), 0, 0, data, nullptr);
        pcre2_match_data_free(data);
        return rc >= 0;
    }

private:
    pcre2_code* m_code = nullptr;
};

// Whether a "+" or "-" is the sign of an exponent, as in 1.5E+3.
bool continuesExponent(QStringView pending) {
    // The last-character test only spares the pattern call for the common A1+B1.
    return pending.size() > 1 && pending.back() == u'E' &&
           ExponentPattern::instance().matches(pending);
}

// Operator values come from literals, so an operator token costs no string allocation.
QString operatorText(QChar c) {
    switch (c.unicode()) {
    case u'+':
        return QStringLiteral("+");
    case u'-':
        return QStringLiteral("-");
    case u'*':
        return QStringLiteral("*");
    case u'/':
        return QStringLiteral("/");
    case u'^':
        return QStringLiteral("^");
    case u'&':
        return QStringLiteral("&");
    case u'=':
        return QStringLiteral("=");
    case u'>':
        return QStringLiteral(">");
    case u'<':
        return QStringLiteral("<");
    case u'%':
        return QStringLiteral("%");
    }
    return QString(c);
}

QString comparatorText(int index) {
    switch (index) {
    case 0:
        return QStringLiteral(">=");
    case 1:
        return QStringLiteral("<=");
    default:
        return QStringLiteral("<>");
    }
}

bool isErrorLiteral(QStringView pending) {
    return excel::errorCode(pending) != 0;
}

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Asking the locale for its separator costs more than scanning a short formula, so the answer
// is kept per thread for as long as the default locale stays the same.
QString userDecimalPoint() {
    thread_local QLocale locale;
    thread_local QString point = locale.decimalPoint();
    const QLocale current;
    if (current != locale) {
        locale = current;
        point = current.decimalPoint();
    }
    return point;
}

// The operand number test: "." deleted, "," read as ".", then the whole text must be a floating
// point number with the user's decimal separator: an optional sign, digits with at most one
// separator, an optional exponent. Like Delphi's StrToFloat it takes no group separators, and
// it takes no blanks, INF or NAN either, which would only make names look like numbers.
class NumberTest {
public:
    bool operator()(QStringView value) {
        QVarLengthArray<QChar, 64> text;
        for (QChar c : value) {
            if (c != u'.')
                text.append(c == u',' ? QChar(u'.') : c);
        }
        return isNumber(QStringView(text.constData(), text.size()));
    }

private:
    bool isNumber(QStringView text) {
        qsizetype i = 0;
        const auto sign = [&] {
            if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
                ++i;
        };
        const auto digits = [&] {
            const qsizetype start = i;
            while (i < text.size() && isDigit(text[i].unicode()))
                ++i;
            return i - start;
        };
        sign();
        qsizetype mantissa = digits();
        if (i < text.size() && text.sliced(i).startsWith(decimalPoint())) {
            i += decimalPoint().size();
            mantissa += digits();
        }
        if (mantissa == 0)
            return false;
        if (i < text.size() && (text[i] == u'E' || text[i] == u'e')) {
            ++i;
            sign();
            if (digits() == 0)
                return false;
        }
        return i == text.size();
    }

    // Asked at most once per formula.
    const QString& decimalPoint() {
        if (m_decimalPoint.isEmpty())
            m_decimalPoint = userDecimalPoint();
        return m_decimalPoint;
    }

    QString m_decimalPoint;
};

bool isStartOf(const TExcelFormulaToken& t) {
    return (t.TokType() == enFunction || t.TokType() == enSubexpression) &&
           t.TokSubType() == enStart;
}

bool isStopOf(const TExcelFormulaToken& t) {
    return (t.TokType() == enFunction || t.TokType() == enSubexpression) &&
           t.TokSubType() == enStop;
}

// A Close with nothing open leaves an empty entry; it stays in the raw list as a Noop so that
// the whitespace pass sees it as a neighbour, and no pass ever takes it.
bool isEmptyEntry(const TExcelFormulaToken& t) {
    return t.TokType() == enNoop;
}

using RawList = std::vector<TExcelFormulaToken>;

// The character scan: raw tokens, empty entries included, in the order made.
class Scanner {
public:
    // One character adds at most four entries (";": operand, Stop, comma, ARRAYROW), so with
    // this much room the list never moves and the stack's references stay valid.
    explicit Scanner(const QString& formula) : f(formula), L(formula.size()) {
        raw.reserve(static_cast<std::size_t>(4 * L));
    }

    RawList run() {
        qsizetype p = 1; // 0-based; the leading "=" is not read again
        while (p < L) {
            const QChar c = f[p];
            if (inString) {
                p = quoted(p, u'"', true);
            } else if (inPath) {
                p = quoted(p, u'\'', false);
            } else if (inRange) {
                pending.append(c);
                inRange = c != u']';
                ++p;
            } else if (inError) {
                pending.append(c);
                ++p;
                if (isErrorLiteral(pendingText())) {
                    inError = false;
                    raw.emplace_back(take(), enOperand, enError);
                }
            } else {
                p = plain(p);
            }
        }
        // A mode still on leaves its characters pending; they become the last operand.
        flush(enOperand);
        return std::move(raw);
    }

private:
    // One character outside every mode. Only "+"/"-" (exponent sign before operator) and
    // "<"/">" (comparator before operator) can meet two rules; their cases keep that order.
    qsizetype plain(qsizetype p) {
        const QChar c = f[p];
        switch (c.unicode()) {
        case u'+':
        case u'-':
            if (continuesExponent(pendingText())) {
                pending.append(c);
                return p + 1;
            }
            return infix(p);
        case u'"':
            flush(enUnknown);
            inString = true;
            return p + 1;
        case u'\'':
            flush(enUnknown);
            inPath = true;
            return p + 1;
        case u'[':
            inRange = true;
            pending.append(c);
            return p + 1;
        case u'#':
            flush(enUnknown);
            inError = true;
            pending.append(c);
            return p + 1;
        case u'{':
            flush(enUnknown);
            open(QStringLiteral("ARRAY"), enFunction);
            open(QStringLiteral("ARRAYROW"), enFunction);
            return p + 1;
        case u';':
            flush(enOperand);
            close();
            raw.emplace_back(QStringLiteral(","), enArgument);
            open(QStringLiteral("ARRAYROW"), enFunction);
            return p + 1;
        case u'}':
            flush(enOperand);
            close();
            close();
            return p + 1;
        case u' ':
            flush(enOperand);
            raw.emplace_back(QString(), enWhitespace);
            ++p;
            while (p < L - 1 && f[p] == u' ')
                ++p;
            return p;
        case u'<':
        case u'>':
            if (const int cmp = comparatorAt(p); cmp >= 0) {
                flush(enOperand);
                raw.emplace_back(comparatorText(cmp), enOperatorInfix, enLogical);
                return p + 2;
            }
            return infix(p);
        case u'*':
        case u'/':
        case u'^':
        case u'&':
        case u'=':
            return infix(p);
        case u'%':
            flush(enOperand);
            raw.emplace_back(operatorText(c), enOperatorPostfix, enNothing);
            return p + 1;
        case u'(':
            if (!pending.isEmpty())
                open(take(), enFunction);
            else
                open(QString(), enSubexpression);
            return p + 1;
        case u',':
            flush(enOperand);
            if (!stack.empty()) {
                if (stack.back()->TokType() == enFunction)
                    raw.emplace_back(QStringLiteral(","), enArgument);
                else
                    raw.emplace_back(QStringLiteral(","), enOperatorInfix, enUnion);
            }
            return p + 1;
        case u')':
            flush(enOperand);
            close();
            return p + 1;
        default:
            pending.append(c);
            return p + 1;
        }
    }

    qsizetype infix(qsizetype p) {
        flush(enOperand);
        raw.emplace_back(operatorText(f[p]), enOperatorInfix, enNothing);
        return p + 1;
    }

    // Inside "..." or '...': a doubled quote stands for one, another quote ends the mode. A
    // closing double quote makes a text token, a closing apostrophe only ends the sheet name.
    qsizetype quoted(qsizetype p, char16_t quote, bool makesText) {
        const QChar c = f[p];
        if (c == quote && p + 2 < L && f[p + 1] == quote) {
            pending.append(c);
            return p + 2;
        }
        if (c == quote) {
            if (makesText) {
                inString = false;
                raw.emplace_back(take(), enOperand, enText);
            } else {
                inPath = false;
            }
            return p + 1;
        }
        pending.append(c);
        return p + 1;
    }

    // A comparator needs one more character after it.
    int comparatorAt(qsizetype p) const {
        if (p + 2 >= L)
            return -1;
        return doIndexOf(comparators, QStringView(f).sliced(p, 2));
    }

    QStringView pendingText() const { return QStringView(pending.constData(), pending.size()); }

    // The pending text as a new string; pending keeps its buffer.
    QString take() {
        QString text = pendingText().toString();
        pending.clear();
        return text;
    }

    void flush(TExcelFormulaTokenType type) {
        if (!pending.isEmpty())
            raw.emplace_back(take(), type);
    }

    void open(QString value, TExcelFormulaTokenType type) {
        stack.push_back(&raw.emplace_back(std::move(value), type, enStart));
    }

    void close() {
        if (auto stop = TExcelFormula::doPop(stack))
            raw.push_back(std::move(*stop));
        else
            raw.emplace_back(QString(), enNoop);
    }

    const QString& f;
    const qsizetype L;
    QVarLengthArray<QChar, 256> pending; // no allocation for all but huge names
    bool inString = false;
    bool inPath = false;
    bool inRange = false;
    bool inError = false;
    RawList raw;
    TExcelFormula::TokenStack stack;
};

using SecondList = QVarLengthArray<TExcelFormulaToken*, 64>;

// The whitespace pass: empty entries go, and a run of spaces stays only between two things
// that can intersect, as an intersection operator.
SecondList keepIntersections(RawList& raw) {
    const auto endsRef = [](const TExcelFormulaToken& t) {
        return isStopOf(t) || t.TokType() == enOperand;
    };
    const auto startsRef = [](const TExcelFormulaToken& t) {
        return isStartOf(t) || t.TokType() == enOperand;
    };
    SecondList second;
    const std::size_t n = raw.size();
    for (std::size_t i = 0; i < n; ++i) {
        TExcelFormulaToken& t = raw[i];
        if (isEmptyEntry(t))
            continue;
        if (t.TokType() != enWhitespace) {
            second.push_back(&t);
        } else if (i > 0 && i + 1 < n && endsRef(raw[i - 1]) && startsRef(raw[i + 1])) {
            t = TExcelFormulaToken(QString(), enOperatorInfix, enIntersection);
            second.push_back(&t);
        }
    }
    return second;
}

bool endsOperand(const TExcelFormulaToken& t) {
    return isStopOf(t) || t.TokType() == enOperatorPostfix || t.TokType() == enOperand;
}

// The classification pass: settles prefix and infix signs and the subtypes of operators and
// operands; drops unary plus. Answers whether the token is taken into the result.
bool classify(TExcelFormulaToken& t, const TExcelFormulaToken* previous, NumberTest& isNumber) {
    const bool afterOperand = previous && endsOperand(*previous);
    if (t.TokType() == enOperatorInfix && t.TokValue() == u"-") {
        if (afterOperand)
            t.SetTokSubType(enMath);
        else
            t.SetTokType(enOperatorPrefix);
        return true;
    }
    if (t.TokType() == enOperatorInfix && t.TokValue() == u"+") {
        if (!afterOperand)
            return false;
        t.SetTokSubType(enMath);
        return true;
    }
    if (t.TokType() == enOperatorInfix && t.TokSubType() == enNothing) {
        if (comparisonLeaders.contains(t.TokValue().front()))
            t.SetTokSubType(enLogical);
        else if (t.TokValue() == u"&")
            t.SetTokSubType(enConcatenation);
        else
            t.SetTokSubType(enMath);
        return true;
    }
    if (t.TokType() == enOperand && t.TokSubType() == enNothing) {
        if (isNumber(t.TokValue()))
            t.SetTokSubType(enNumber);
        else if (excel::equalsUpperAscii(t.TokValue(), u"TRUE") ||
                 excel::equalsUpperAscii(t.TokValue(), u"FALSE"))
            t.SetTokSubType(enLogical);
        else
            t.SetTokSubType(enRange);
        return true;
    }
    if (t.TokType() == enFunction && t.TokValue().startsWith(u'@')) {
        t.SetTokValue(t.TokValue().mid(1, 999));
        return true;
    }
    return true;
}

// Leading and trailing characters up to code 32 go: spaces and control characters.
QString trimmedFormula(const QString& formula) {
    qsizetype first = 0;
    qsizetype last = formula.size();
    while (first < last && formula[first].unicode() <= 32)
        ++first;
    while (last > first && formula[last - 1].unicode() <= 32)
        --last;
    if (first == 0 && last == formula.size())
        return formula;
    return formula.sliced(first, last - first);
}

} // namespace

TExcelFormula::TExcelFormula(const QString& Formula) {
    if (Formula.isEmpty())
        throw std::invalid_argument("formula");
    FFormula = trimmedFormula(Formula);
    doTokenize();
}

const TExcelFormulaToken* TExcelFormula::GetToken(int Index) const {
    if (Index < 0 || Index >= GetCount())
        return nullptr;
    return &FTokens[static_cast<std::size_t>(Index)];
}

std::optional<TExcelFormulaToken> TExcelFormula::doPop(TokenStack& lstStack) {
    if (lstStack.empty())
        return std::nullopt;
    const TExcelFormulaTokenType type = lstStack.back()->TokType();
    lstStack.pop_back();
    return TExcelFormulaToken(QString(), type, enStop);
}

void TExcelFormula::doTokenize() {
    if (FFormula.size() < 3 || FFormula.at(0) != u'=')
        return;
    RawList raw = Scanner(FFormula).run();
    const SecondList second = keepIntersections(raw);

    NumberTest isNumber;
    FTokens.reserve(second.size());
    const TExcelFormulaToken* previous = nullptr;
    for (TExcelFormulaToken* t : second) {
        // A dropped plus still counts as the previous entry; moving a token out leaves the
        // type and subtype that the next one reads.
        const bool taken = classify(*t, previous, isNumber);
        previous = t;
        if (taken)
            FTokens.push_back(std::move(*t));
    }
}
