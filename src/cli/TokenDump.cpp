#include "TokenDump.h"

#include "CommandLine.h"
#include "ExcelFormula.h"
#include "JsonText.h"
#include "TokenRows.h"

#include <QIODevice>

namespace {

constexpr qsizetype kChunkBytes = 64 * 1024;

// Collects output and hands it on in large pieces: one write per token would be slow on an
// unbuffered descriptor, one buffer for everything would hold the whole output.
class ChunkedWriter {
public:
    explicit ChunkedWriter(QIODevice& out) : m_out(out) {}
    ~ChunkedWriter() { flush(); }
    void add(const QByteArray& bytes) {
        m_buffer += bytes;
        if (m_buffer.size() >= kChunkBytes)
            flush();
    }

private:
    void flush() {
        m_out.write(m_buffer);
        m_buffer.clear();
    }
    QIODevice& m_out;
    QByteArray m_buffer;
};

QString withoutControlCharacters(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            out += QStringLiteral("\\x") +
                   QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString formulaFromInput(QIODevice& in, QString* error) {
    QByteArray bytes;
    while (bytes.size() <= kMaxFormulaInputBytes) {
        const QByteArray piece = in.read(kChunkBytes);
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (bytes.size() > kMaxFormulaInputBytes) {
        *error = QStringLiteral("Die Formel ist länger als %1 MB.")
                     .arg(kMaxFormulaInputBytes / (1024 * 1024));
        return {};
    }
    if (bytes.endsWith('\n'))
        bytes.chop(bytes.endsWith("\r\n") ? 2 : 1);
    if (bytes.isEmpty())
        *error = QStringLiteral("Die Formel ist leer.");
    return QString::fromUtf8(bytes);
}

} // namespace

void writeTokensJson(const QString& formula, QIODevice& out) {
    const std::vector<TokenRow> rows = tokenRows(TExcelFormula(formula));
    if (rows.empty()) {
        out.write("[]\n");
        return;
    }
    ChunkedWriter writer(out);
    writer.add("[\n");
    for (size_t i = 0; i < rows.size(); ++i) {
        writer.add("  {\"type\": " + jsonString(rows[i].type) +
                   ", \"subtype\": " + jsonString(rows[i].subtype) +
                   ", \"value\": " + jsonString(rows[i].value) + '}' +
                   (i + 1 < rows.size() ? ",\n" : "\n"));
    }
    writer.add("]\n");
}

void writeTokenTree(const QString& formula, QIODevice& out) {
    ChunkedWriter writer(out);
    for (const TokenRow& row : tokenRows(TExcelFormula(formula)))
        writer.add(withoutControlCharacters(tokenTree(row)).toUtf8() + '\n');
}

int runTokens(const CommandLine& commandLine, QIODevice& in, QIODevice& out, QIODevice& err) {
    QString formula = commandLine.formula;
    if (formula == QLatin1String("-")) {
        QString error;
        formula = formulaFromInput(in, &error);
        if (!error.isEmpty()) {
            err.write(QStringLiteral("mappenlupe: %1\n").arg(error).toUtf8());
            return kExitUsage;
        }
    }
    if (commandLine.tree)
        writeTokenTree(formula, out);
    else
        writeTokensJson(formula, out);
    return kExitOk;
}
