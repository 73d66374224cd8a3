#include "A1Text.h"

#include "AsciiCase.h"

#include <algorithm>

namespace excel {

namespace {

// Reads one cell ("$B$2" or "B2") from the front of text. Letters and digits are ASCII only;
// leading zeros in the row are read as Excel reads them ("A01" is A1).
std::optional<std::pair<int, int>> takeCell(QStringView& text, const Grid& grid) {
    qsizetype i = 0;
    const auto at = [&](qsizetype k) { return k < text.size() ? text[k].unicode() : u'\0'; };
    if (at(i) == u'$')
        ++i;
    int column = 0;
    const qsizetype lettersStart = i;
    for (char16_t c = upperAscii(at(i)); c >= u'A' && c <= u'Z'; c = upperAscii(at(++i))) {
        column = column * 26 + (c - u'A' + 1);
        if (column > grid.columns)
            return std::nullopt;
    }
    if (i == lettersStart)
        return std::nullopt;
    if (at(i) == u'$')
        ++i;
    int row = 0;
    const qsizetype digitsStart = i;
    for (char16_t c = at(i); c >= u'0' && c <= u'9'; c = at(++i)) {
        row = row * 10 + (c - u'0');
        if (row > grid.rows)
            return std::nullopt;
    }
    if (i == digitsStart || row < 1)
        return std::nullopt;
    text = text.sliced(i);
    return std::make_pair(row, column);
}

} // namespace

QString columnLetters(int column) {
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

QString absoluteAddress(const CellArea& area, const Grid& grid) {
    if (area.firstColumn == 1 && area.lastColumn == grid.columns)
        return QStringLiteral("$%1:$%2").arg(area.firstRow).arg(area.lastRow);
    if (area.firstRow == 1 && area.lastRow == grid.rows)
        return QStringLiteral("$%1:$%2").arg(columnLetters(area.firstColumn),
                                             columnLetters(area.lastColumn));
    const auto cell = [](int row, int column) {
        return QStringLiteral("$%1$%2").arg(columnLetters(column)).arg(row);
    };
    if (area.isCell())
        return cell(area.firstRow, area.firstColumn);
    return cell(area.firstRow, area.firstColumn) + QLatin1Char(':') +
           cell(area.lastRow, area.lastColumn);
}

std::optional<CellArea> parseA1(QStringView text, const Grid& grid) {
    text = text.trimmed();
    const auto first = takeCell(text, grid);
    if (!first)
        return std::nullopt;
    auto second = first;
    if (!text.isEmpty() && text.front() == QLatin1Char(':')) {
        text = text.sliced(1);
        second = takeCell(text, grid);
        if (!second)
            return std::nullopt;
    }
    if (!text.isEmpty())
        return std::nullopt;
    return spanning(CellArea{first->first, first->second, first->first, first->second},
                    CellArea{second->first, second->second, second->first, second->second});
}

} // namespace excel
