// Any text as an A1 address: what reads as an area lies in the grid, and each corner, written
// again, reads as the same cell.
#include "A1Text.h"

#include <cstdint>
#include <cstdlib>

namespace {

void checkCorner(int row, int column) {
    const excel::CellArea cell{row, column, row, column};
    if (!excel::isInGrid(row, column) || excel::parseA1(excel::absoluteAddress(cell)) != cell)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto area = excel::parseA1(text);
    if (!area)
        return 0;
    if (area->firstRow > area->lastRow || area->firstColumn > area->lastColumn)
        std::abort();
    checkCorner(area->firstRow, area->firstColumn);
    checkCorner(area->lastRow, area->lastColumn);
    return 0;
}
