#pragma once

// The grid of an .xls sheet as Excel 97 to 2003 saved it, counted 1-based as Excel counts.
namespace excel {

constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;

constexpr bool isInGrid(int row, int column) {
    return row >= 1 && row <= kMaxRows && column >= 1 && column <= kMaxColumns;
}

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

constexpr CellArea kWholeSheet{1, 1, kMaxRows, kMaxColumns};

} // namespace excel
