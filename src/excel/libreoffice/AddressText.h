#pragma once

#include <optional>
#include <QString>

namespace lo {

// A block of cells, 1-based and inclusive, as Excel counts rows and columns.
struct CellBlock {
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;

    int rows() const { return lastRow - firstRow + 1; }
    int columns() const { return lastColumn - firstColumn + 1; }
    bool contains(int row, int column) const {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool operator==(const CellBlock&) const = default;
};

// Excel 97's grid.
constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;

QString columnLetters(int column);
// "$B$2" for one cell, "$B$2:$D$5" for a block.
QString absoluteAddress(const CellBlock& block);
// Parses "B2", "$B$2", "B2:D5", "$B$2:$D$5" (any case). Nothing for anything else or a cell
// outside the grid.
std::optional<CellBlock> parseAddress(const QString& text);

} // namespace lo
