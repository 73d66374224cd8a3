#include "SheetGrid.h"

#include <com/sun/star/awt/Point.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>

namespace lo {

namespace {

Reference<css::beans::XPropertySet> cell(const Reference<css::sheet::XSpreadsheet>& sheet,
                                         int index, bool vertical) {
    return Reference<css::beans::XPropertySet>(
        vertical ? sheet->getCellRangeByPosition(0, index, 0, index)
                 : sheet->getCellRangeByPosition(index, 0, index, 0),
        UNO_QUERY_THROW);
}

sal_Int32 start(const Reference<css::sheet::XSpreadsheet>& sheet, int index, bool vertical) {
    const auto position =
        propertyAs<css::awt::Point>(cell(sheet, index, vertical)->getPropertyValue("Position"));
    return vertical ? position.Y : position.X;
}

GridLine line(const Reference<css::sheet::XSpreadsheet>& sheet, int index, bool vertical) {
    const auto properties = cell(sheet, index, vertical);
    const auto position = propertyAs<css::awt::Point>(properties->getPropertyValue("Position"));
    const auto size = propertyAs<css::awt::Size>(properties->getPropertyValue("Size"));
    return vertical ? GridLine{index, position.Y, size.Height}
                    : GridLine{index, position.X, size.Width};
}

// The last line of count that starts at or before p (binary search: lines only grow).
GridLine lineAt(const Reference<css::sheet::XSpreadsheet>& sheet, int count, sal_Int32 p,
                bool vertical) {
    int low = 0;
    int high = count - 1;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (start(sheet, middle, vertical) <= p)
            low = middle;
        else
            high = middle - 1;
    }
    return line(sheet, low, vertical);
}

} // namespace

GridLine columnAt(const Reference<css::sheet::XSpreadsheet>& sheet, const excel::Grid& grid,
                  sal_Int32 x) {
    return lineAt(sheet, grid.columns, x, false);
}

GridLine rowAt(const Reference<css::sheet::XSpreadsheet>& sheet, const excel::Grid& grid,
               sal_Int32 y) {
    return lineAt(sheet, grid.rows, y, true);
}

GridLine column(const Reference<css::sheet::XSpreadsheet>& sheet, int index) {
    return line(sheet, index, false);
}

GridLine row(const Reference<css::sheet::XSpreadsheet>& sheet, int index) {
    return line(sheet, index, true);
}

} // namespace lo
