#pragma once

#include <algorithm>

// Cells and blocks of a sheet, counted 1-based as Excel counts, and the grid a sheet spans.
namespace excel {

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

// How far a sheet reaches. The workbook's file format decides it, as it does in Excel.
struct Grid {
    int rows = 0;
    int columns = 0;

    constexpr bool contains(int row, int column) const {
        return row >= 1 && row <= rows && column >= 1 && column <= columns;
    }
    constexpr CellArea wholeSheet() const { return CellArea{1, 1, rows, columns}; }
    // The part of the area within the grid; an area wholly beyond it shrinks to the grid's edge.
    constexpr CellArea clipped(const CellArea& a) const {
        return CellArea{std::min(a.firstRow, rows), std::min(a.firstColumn, columns),
                        std::min(a.lastRow, rows), std::min(a.lastColumn, columns)};
    }
    bool operator==(const Grid&) const = default;
};

// Excel 97 to 2003 (.xls): IV65536.
constexpr Grid kXlsGrid{65536, 256};
// Excel 2007 and later (.xlsx, .xlsm, .xlsb): XFD1048576. LibreOffice 7.4's sheets reach as far.
constexpr Grid kWideGrid{1048576, 16384};

} // namespace excel
