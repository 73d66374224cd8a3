#include "AddressText.h"

#include <algorithm>

namespace lo {

namespace {

// One cell reference at text[pos...]: [$]letters[$]digits.
bool parseCell(const QString& text, qsizetype& pos, int* row, int* column) {
    const qsizetype n = text.size();
    if (pos < n && text[pos] == QLatin1Char('$'))
        ++pos;
    int col = 0;
    qsizetype letters = 0;
    while (pos < n && text[pos].isLetter() && text[pos].toUpper() >= QLatin1Char('A') &&
           text[pos].toUpper() <= QLatin1Char('Z')) {
        col = col * 26 + (text[pos].toUpper().unicode() - 'A' + 1);
        if (col > kMaxColumns)
            return false;
        ++pos;
        ++letters;
    }
    if (letters == 0)
        return false;
    if (pos < n && text[pos] == QLatin1Char('$'))
        ++pos;
    long long r = 0;
    qsizetype digits = 0;
    while (pos < n && text[pos] >= QLatin1Char('0') && text[pos] <= QLatin1Char('9')) {
        r = r * 10 + (text[pos].unicode() - '0');
        if (r > kMaxRows)
            return false;
        ++pos;
        ++digits;
    }
    if (digits == 0 || r < 1)
        return false;
    *row = static_cast<int>(r);
    *column = col;
    return true;
}

} // namespace

QString columnLetters(int column) {
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters;
}

QString absoluteAddress(const CellBlock& block) {
    // Whole rows and whole columns are written as Excel writes them: "$1:$65536", "$B:$C".
    if (block.firstColumn == 1 && block.lastColumn == kMaxColumns)
        return QStringLiteral("$%1:$%2").arg(block.firstRow).arg(block.lastRow);
    if (block.firstRow == 1 && block.lastRow == kMaxRows)
        return QStringLiteral("$%1:$%2").arg(columnLetters(block.firstColumn),
                                             columnLetters(block.lastColumn));
    const auto cell = [](int row, int column) {
        return QStringLiteral("$%1$%2").arg(columnLetters(column)).arg(row);
    };
    const QString first = cell(block.firstRow, block.firstColumn);
    if (block.rows() == 1 && block.columns() == 1)
        return first;
    return first + QLatin1Char(':') + cell(block.lastRow, block.lastColumn);
}

std::optional<CellBlock> parseAddress(const QString& text) {
    const QString t = text.trimmed();
    qsizetype pos = 0;
    CellBlock block;
    if (!parseCell(t, pos, &block.firstRow, &block.firstColumn))
        return std::nullopt;
    block.lastRow = block.firstRow;
    block.lastColumn = block.firstColumn;
    if (pos < t.size() && t[pos] == QLatin1Char(':')) {
        ++pos;
        int row = 0;
        int column = 0;
        if (!parseCell(t, pos, &row, &column))
            return std::nullopt;
        block.lastRow = std::max(block.firstRow, row);
        block.firstRow = std::min(block.firstRow, row);
        block.lastColumn = std::max(block.firstColumn, column);
        block.firstColumn = std::min(block.firstColumn, column);
    }
    if (pos != t.size())
        return std::nullopt;
    return block;
}

} // namespace lo
