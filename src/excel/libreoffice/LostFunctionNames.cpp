#include "LostFunctionNames.h"

#include <vector>

namespace lo {

namespace {

const QString kLostCall = QStringLiteral("(#NAME?");

bool endsName(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u')' || c == u'\'';
}

// Where "(#NAME?" opens a call without a name: outside string literals and quoted sheet names,
// not right after a name or a closing bracket, followed by "," or ")".
std::vector<qsizetype> lostCalls(const QString& formula) {
    std::vector<qsizetype> calls;
    QChar quote;
    for (qsizetype i = 0; i < formula.size(); ++i) {
        const QChar c = formula[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        if (c != u'(' || !formula.mid(i).startsWith(kLostCall))
            continue;
        const qsizetype after = i + kLostCall.size();
        if ((i > 0 && endsName(formula[i - 1])) || after >= formula.size() ||
            (formula[after] != u',' && formula[after] != u')'))
            continue;
        calls.push_back(i);
    }
    return calls;
}

} // namespace

QString withLostFunctionNames(const QString& formula, const QStringList& names) {
    const std::vector<qsizetype> calls = lostCalls(formula);
    if (calls.empty() || qsizetype(calls.size()) != names.size())
        return formula;
    QString result = formula;
    // From the back, so that the positions before stay valid.
    for (qsizetype k = names.size() - 1; k >= 0; --k) {
        const qsizetype at = calls[size_t(k)];
        const qsizetype after = at + kLostCall.size();
        const bool more = result[after] == u',';
        result.replace(at, kLostCall.size() + (more ? 1 : 0), names[k] + u'(');
    }
    return result;
}

} // namespace lo
