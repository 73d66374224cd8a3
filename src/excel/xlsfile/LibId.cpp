#include "LibId.h"

#include <QRegularExpression>

namespace xlsfile {

LibId parseLibId(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\*\\[GH](\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\})#([0-9A-Fa-f]{1,4})\.([0-9A-Fa-f]{1,4})#)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toUpper(), match.captured(2).toInt(nullptr, 16),
            match.captured(3).toInt(nullptr, 16)};
}

} // namespace xlsfile
