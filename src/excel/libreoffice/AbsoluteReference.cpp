#include "AbsoluteReference.h"

#include "A1Text.h"

#include <QRegularExpression>

namespace lo {

std::optional<SheetBlock> absoluteReference(const QString& content, const excel::Grid& grid) {
    // $Sheet. or $'Sheet with ''quotes''. then $A$1 and optionally :$B$2
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\$(?:'((?:[^']|'')+)'|([^'.:$;!\s]+))\.(\$[A-Z]{1,3}\$[0-9]{1,7}(?::\$[A-Z]{1,3}\$[0-9]{1,7})?)$)"));
    const auto match = pattern.match(content);
    if (!match.hasMatch())
        return std::nullopt;
    const auto block = excel::parseA1(match.capturedView(3), grid);
    if (!block)
        return std::nullopt;
    QString sheet = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    sheet.replace(QStringLiteral("''"), QStringLiteral("'"));
    return SheetBlock{sheet, *block};
}

} // namespace lo
