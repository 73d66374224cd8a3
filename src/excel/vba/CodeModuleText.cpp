#include "CodeModuleText.h"

#include <QStringView>

namespace vba {

namespace {

const QString kInvalidCall = QStringLiteral("Ungültiger Prozeduraufruf oder ungültiges Argument");
const QString kNoSuchProcedure = QStringLiteral("Sub oder Function nicht definiert");
const QString kOutOfRange = QStringLiteral("Index außerhalb des gültigen Bereichs");

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The length of line without its continuation mark " _", or -1 when it does not continue.
qsizetype continuedLength(const QString& line) {
    qsizetype end = line.size();
    while (end > 0 && isBlank(line[end - 1]))
        --end;
    if (end >= 2 && line[end - 1] == QLatin1Char('_') && isBlank(line[end - 2]))
        return end - 1;
    return -1;
}

// Reads statement text word by word; a word is a run of name characters.
class Words {
public:
    explicit Words(QStringView text) : m_text(text) { skipBlanks(); }

    // Consumes the next word when it equals keyword (ignoring case) and is followed by a blank,
    // the end or a character that cannot continue a name.
    bool take(QLatin1StringView keyword) {
        const qsizetype n = keyword.size();
        if (m_text.size() < n || m_text.first(n).compare(keyword, Qt::CaseInsensitive) != 0)
            return false;
        if (m_text.size() > n && isNameChar(m_text[n]))
            return false;
        m_text = m_text.sliced(n);
        skipBlanks();
        return true;
    }

    QString name() const {
        qsizetype n = 0;
        while (n < m_text.size() && isNameChar(m_text[n]))
            ++n;
        return m_text.first(n).toString();
    }

    bool atEnd() const { return m_text.isEmpty(); }

    // Consumes c when the text goes on with it.
    bool take(QChar c) {
        if (m_text.isEmpty() || m_text.front() != c)
            return false;
        m_text = m_text.sliced(1);
        skipBlanks();
        return true;
    }

private:
    void skipBlanks() {
        qsizetype n = 0;
        while (n < m_text.size() && isBlank(m_text[n]))
            ++n;
        m_text = m_text.sliced(n);
    }

    QStringView m_text;
};

enum class Statement { Blank, Comment, Header, End, Code };

struct Classified {
    Statement statement = Statement::Code;
    QString name;
    ProcKind kind = ProcKind::Proc;
};

Classified classify(QStringView text) {
    Words words(text);
    Classified result;
    if (words.atEnd()) {
        result.statement = Statement::Blank;
        return result;
    }
    if (words.take(QLatin1Char('\'')) || words.take(QLatin1StringView("Rem"))) {
        result.statement = Statement::Comment;
        return result;
    }
    if (words.take(QLatin1Char('#'))) {
        if (words.take(QLatin1StringView("Const")))
            result.statement = Statement::Comment;
        return result;
    }
    if (words.take(QLatin1StringView("End"))) {
        if (words.take(QLatin1StringView("Sub")) || words.take(QLatin1StringView("Function")) ||
            words.take(QLatin1StringView("Property")))
            result.statement = Statement::End;
        return result;
    }
    while (words.take(QLatin1StringView("Public")) || words.take(QLatin1StringView("Private")) ||
           words.take(QLatin1StringView("Friend")) || words.take(QLatin1StringView("Static"))) {
    }
    if (words.take(QLatin1StringView("Sub")) || words.take(QLatin1StringView("Function"))) {
        result.kind = ProcKind::Proc;
    } else if (words.take(QLatin1StringView("Property"))) {
        if (words.take(QLatin1StringView("Get")))
            result.kind = ProcKind::Get;
        else if (words.take(QLatin1StringView("Let")))
            result.kind = ProcKind::Let;
        else if (words.take(QLatin1StringView("Set")))
            result.kind = ProcKind::Set;
        else
            return result;
    } else {
        return result;
    }
    result.name = words.name();
    if (!result.name.isEmpty())
        result.statement = Statement::Header;
    return result;
}

// The statements of one logical line: it splits at each ":" outside a string literal, up to a
// comment. A label ("Weiter:") leaves an empty statement behind, which is blank.
std::vector<QStringView> statementsOf(QStringView text) {
    std::vector<QStringView> parts;
    bool inString = false;
    qsizetype begin = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) {
            inString = !inString;
        } else if (!inString && c == QLatin1Char('\'')) {
            break;
        } else if (!inString && c == QLatin1Char(':')) {
            parts.push_back(text.sliced(begin, i - begin));
            begin = i + 1;
        }
    }
    parts.push_back(text.sliced(begin));
    return parts;
}

} // namespace

CodeModuleText::CodeModuleText(const QString& text) : m_lines(splitLines(text)) {
    findProcedures();
}

void CodeModuleText::findProcedures() {
    const int count = countOfLines();
    int lastCode = 0;  // last line of the last code statement outside any procedure
    int spanStart = 0; // first line of the next procedure's span; 0 until the first header
    bool open = false;
    for (int first = 1; first <= count;) {
        // Join the statement's lines; first and last are 1-based line numbers.
        QString text;
        int last = first;
        for (;; ++last) {
            const QString& line = m_lines[last - 1];
            const qsizetype continued = last < count ? continuedLength(line) : -1;
            if (continued < 0) {
                text += line;
                break;
            }
            text += QStringView(line).first(continued);
        }
        // "Sub A(): End Sub" opens and ends a procedure on one line; a header only opens one
        // as the line's first statement.
        bool firstStatement = true;
        for (const QStringView statement : statementsOf(text)) {
            Classified c = classify(statement);
            if (c.statement == Statement::Header && !firstStatement)
                c.statement = Statement::Code;
            firstStatement = false;
            if (c.statement == Statement::Comment)
                break;
            if (open) {
                if (c.statement == Statement::End) {
                    m_procedures.back().end = last;
                    open = false;
                    spanStart = last + 1;
                }
            } else if (c.statement == Statement::Header) {
                if (m_procedures.empty()) {
                    m_declarationLines = lastCode;
                    spanStart = lastCode + 1;
                }
                m_procedures.push_back({c.name, c.kind, spanStart, first, count});
                open = true;
            } else if (c.statement == Statement::Code && m_procedures.empty()) {
                lastCode = last;
            }
        }
        first = last + 1;
    }
    if (m_procedures.empty())
        m_declarationLines = count;
    else
        m_procedures.back().end = count;
}

QString CodeModuleText::procOfLine(int line, ProcKind* kind) const {
    if (line < 1 || line > countOfLines() || line <= m_declarationLines)
        throw CodeModuleError(kInvalidCall);
    for (const Procedure& p : m_procedures) {
        if (line >= p.start && line <= p.end) {
            if (kind)
                *kind = p.kind;
            return p.name;
        }
    }
    throw CodeModuleError(kInvalidCall);
}

const CodeModuleText::Procedure& CodeModuleText::procedure(const QString& name,
                                                           ProcKind kind) const {
    for (const Procedure& p : m_procedures) {
        if (p.kind == kind && p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    }
    throw CodeModuleError(kNoSuchProcedure);
}

int CodeModuleText::procStartLine(const QString& name, ProcKind kind) const {
    return procedure(name, kind).start;
}

int CodeModuleText::procBodyLine(const QString& name, ProcKind kind) const {
    return procedure(name, kind).body;
}

int CodeModuleText::procCountLines(const QString& name, ProcKind kind) const {
    const Procedure& p = procedure(name, kind);
    return p.end - p.start + 1;
}

QString CodeModuleText::lines(int start, int count) const {
    if (start < 1 || start > countOfLines() || count < 0)
        throw CodeModuleError(kOutOfRange);
    const int available = countOfLines() - start + 1;
    return m_lines.mid(start - 1, qMin(count, available)).join(QLatin1String("\r\n"));
}

} // namespace vba
