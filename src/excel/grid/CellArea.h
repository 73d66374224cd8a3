#pragma once

#include <algorithm>

// The grid of an .xls sheet as Excel 97 to 2003 saved it, counted 1-based as Excel counts.
namespace excel {

constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;

constexpr bool isInGrid(int row, int column) {
    return row >= 1 && row <= kMaxRows && column >= 1 && column <= kMaxColumns;
}

// One cell.
struct CellAddress {
    int row = 1;
    int column = 1;
    bool operator==(const CellAddress&) const = default;
};

// A block of cells, 1-based and inclusive.
struct CellArea {
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;

    int rows() const { return lastRow - firstRow + 1; }
    int columns() const { return lastColumn - firstColumn + 1; }
    bool isCell() const { return firstRow == lastRow && firstColumn == lastColumn; }
    bool contains(int row, int column) const {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool operator==(const CellArea&) const = default;
};

// The block spanning both, as Range(cell1, cell2) takes it.
constexpr CellArea spanning(const CellArea& a, const CellArea& b) {
    return CellArea{std::min(a.firstRow, b.firstRow), std::min(a.firstColumn, b.firstColumn),
                    std::max(a.lastRow, b.lastRow), std::max(a.lastColumn, b.lastColumn)};
}

constexpr CellArea kWholeSheet{1, 1, kMaxRows, kMaxColumns};

// The part of the area within the grid; an area wholly beyond it shrinks to the grid's edge.
// LibreOffice's sheets (and Excel 2007's) reach further, to XFD1048576.
constexpr CellArea clippedToGrid(const CellArea& a) {
    return CellArea{std::min(a.firstRow, kMaxRows), std::min(a.firstColumn, kMaxColumns),
                    std::min(a.lastRow, kMaxRows), std::min(a.lastColumn, kMaxColumns)};
}

} // namespace excel
