// Any text as an A1 address on either grid: what reads as an area lies in that grid, and each
// corner, written again, reads as the same cell.
#include "A1Text.h"

#include <cstdint>
#include <cstdlib>

namespace {

void checkCorner(int row, int column, const excel::Grid& grid) {
    const excel::CellArea cell{row, column, row, column};
    if (!grid.contains(row, column) ||
        excel::parseA1(excel::absoluteAddress(cell, grid), grid) != cell)
        std::abort();
}

void check(const QString& text, const excel::Grid& grid) {
    const auto area = excel::parseA1(text, grid);
    if (!area)
        return;
    if (area->firstRow > area->lastRow || area->firstColumn > area->lastColumn)
        std::abort();
    checkCorner(area->firstRow, area->firstColumn, grid);
    checkCorner(area->lastRow, area->lastColumn, grid);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    check(text, excel::kXlsGrid);
    check(text, excel::kWideGrid);
    return 0;
}
