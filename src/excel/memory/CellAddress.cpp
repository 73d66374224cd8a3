#include "CellAddress.h"

namespace memengine {

namespace {

// Reads one cell reference ("$B$2" or "B2") from the front of text.
std::optional<std::pair<int, int>> takeCell(QStringView& text) {
    qsizetype i = 0;
    if (i < text.size() && text[i] == QLatin1Char('$'))
        ++i;
    int column = 0;
    const qsizetype lettersStart = i;
    while (i < text.size() && text[i].isLetter() && text[i].unicode() < 128 &&
           i - lettersStart < 3) {
        column = column * 26 + (text[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    if (i == lettersStart)
        return std::nullopt;
    if (i < text.size() && text[i] == QLatin1Char('$'))
        ++i;
    int row = 0;
    const qsizetype digitsStart = i;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128 && i - digitsStart < 6) {
        row = row * 10 + (text[i].unicode() - '0');
        ++i;
    }
    if (i == digitsStart || row < 1 || row > kMaxRow || column > kMaxColumn)
        return std::nullopt;
    text = text.sliced(i);
    return std::make_pair(row, column);
}

} // namespace

QString columnName(int column) {
    QString name;
    for (int c = column; c > 0; c = (c - 1) / 26)
        name.prepend(QChar('A' + (c - 1) % 26));
    return name;
}

QString addressOf(const Area& area) {
    // Whole rows and whole columns are written as Excel writes them: "$1:$65536", "$B:$C".
    if (area.left == 1 && area.right == kMaxColumn)
        return QStringLiteral("$%1:$%2").arg(area.top).arg(area.bottom);
    if (area.top == 1 && area.bottom == kMaxRow)
        return QStringLiteral("$%1:$%2").arg(columnName(area.left), columnName(area.right));
    auto cell = [](int row, int column) {
        return QStringLiteral("$%1$%2").arg(columnName(column)).arg(row);
    };
    if (area.isCell())
        return cell(area.top, area.left);
    return cell(area.top, area.left) + QLatin1Char(':') + cell(area.bottom, area.right);
}

std::optional<Area> parseArea(QStringView text) {
    text = text.trimmed();
    const auto first = takeCell(text);
    if (!first)
        return std::nullopt;
    auto second = first;
    if (!text.isEmpty() && text.front() == QLatin1Char(':')) {
        text = text.sliced(1);
        second = takeCell(text);
        if (!second)
            return std::nullopt;
    }
    if (!text.isEmpty())
        return std::nullopt;
    return Area{qMin(first->first, second->first), qMin(first->second, second->second),
                qMax(first->first, second->first), qMax(first->second, second->second)};
}

std::optional<SheetReference> parseSheetReference(QStringView formula) {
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
    const auto area = parseArea(rest.sliced(1));
    if (!area || sheet.isEmpty())
        return std::nullopt;
    return SheetReference{sheet, *area};
}

} // namespace memengine
