#include "TokenDump.h"

#include "ExcelFormula.h"
#include "JsonText.h"
#include "TokenRows.h"

QByteArray tokensJson(const QString& formula) {
    const std::vector<TokenRow> rows = tokenRows(TExcelFormula(formula));
    if (rows.empty())
        return "[]\n";
    QByteArray out = "[\n";
    for (size_t i = 0; i < rows.size(); ++i) {
        out += "  {\"type\": " + jsonString(rows[i].type) +
               ", \"subtype\": " + jsonString(rows[i].subtype) +
               ", \"value\": " + jsonString(rows[i].value) + '}';
        out += i + 1 < rows.size() ? ",\n" : "\n";
    }
    return out + "]\n";
}

QByteArray tokenTreeText(const QString& formula) {
    QByteArray out;
    for (const TokenRow& row : tokenRows(TExcelFormula(formula)))
        out += row.tree.toUtf8() + '\n';
    return out;
}
