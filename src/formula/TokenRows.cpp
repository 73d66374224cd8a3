#include "TokenRows.h"

#include "ExcelFormula.h"

const QStringList& tokenRowHeaders() {
    static const QStringList headers = {
        QStringLiteral("Index"), QStringLiteral("Type"),       QStringLiteral("Subtype"),
        QStringLiteral("Token"), QStringLiteral("Token Tree"),
    };
    return headers;
}

QString tokenTree(const TokenRow& row) {
    return QStringLiteral("|") + QStringLiteral(" |").repeated(row.level) + row.value;
}

std::vector<TokenRow> tokenRows(const TExcelFormula& formula) {
    std::vector<TokenRow> rows;
    rows.reserve(formula.Tokens().size());
    int level = 0;
    for (const auto& token : formula.Tokens()) {
        if (token.TokSubType() == enStop && level > 0)
            --level;
        rows.push_back({static_cast<int>(rows.size()) + 1, token.GetTokenTypeString(),
                        token.GetTokenSubTypeString(), token.TokValue(), level});
        if (token.TokSubType() == enStart)
            ++level;
    }
    return rows;
}
