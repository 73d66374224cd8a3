#pragma once

#include "CellArea.h"
#include "Uno.h"

#include <com/sun/star/sheet/XSpreadsheet.hpp>

namespace lo {

// One column or row of a sheet: its 0-based index, where it starts and how wide or high it is,
// in 1/100 mm from the top-left corner of A1.
struct GridLine {
    int index = 0;
    sal_Int32 start = 0;
    sal_Int32 size = 0;
};

// The column or row that holds a position, within the workbook's grid. A position on the border
// between two lines belongs to the later one, as Excel anchors a shape that ends there.
GridLine columnAt(const Reference<css::sheet::XSpreadsheet>& sheet, const excel::Grid& grid,
                  sal_Int32 x);
GridLine rowAt(const Reference<css::sheet::XSpreadsheet>& sheet, const excel::Grid& grid,
               sal_Int32 y);
// The line of that index.
GridLine column(const Reference<css::sheet::XSpreadsheet>& sheet, int index);
GridLine row(const Reference<css::sheet::XSpreadsheet>& sheet, int index);

constexpr double kPointsPerHundredthMm = 72.0 / 2540.0;

} // namespace lo
