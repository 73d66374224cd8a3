#include "SheetReference.h"

namespace memengine {

std::optional<SheetReference> parseSheetReference(QStringView formula, const excel::Grid& grid) {
    if (!formula.startsWith(QLatin1Char('=')))
        return std::nullopt;
    QStringView rest = formula.sliced(1);
    QString sheet;
    if (rest.startsWith(QLatin1Char('\''))) {
        qsizetype i = 1;
        for (;; ++i) {
            if (i >= rest.size())
                return std::nullopt;
            if (rest[i] == QLatin1Char('\'')) {
                if (i + 1 < rest.size() && rest[i + 1] == QLatin1Char('\'')) {
                    sheet += QLatin1Char('\'');
                    ++i;
                    continue;
                }
                break;
            }
            sheet += rest[i];
        }
        rest = rest.sliced(i + 1);
        if (!rest.startsWith(QLatin1Char('!')))
            return std::nullopt;
    } else {
        const qsizetype bang = rest.indexOf(QLatin1Char('!'));
        if (bang <= 0)
            return std::nullopt;
        sheet = rest.first(bang).toString();
        rest = rest.sliced(bang);
    }
    const auto area = excel::parseA1(rest.sliced(1), grid);
    if (!area || sheet.isEmpty())
        return std::nullopt;
    return SheetReference{sheet, *area};
}

} // namespace memengine
