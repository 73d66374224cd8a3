#pragma once

#include "SheetGrid.h"
#include "Uno.h"

#include <com/sun/star/accessibility/XAccessibleTable.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <optional>
#include <vector>

namespace lo {

class Document;

// Screen pixels of positions on the active sheet of a document's window. The window's
// accessibility tree holds a table for each pane whose cells know their rectangle on the screen
// (zoom, scrolling and LibreOffice's own pixel rounding included); a position inside a visible
// cell is placed proportionally within it, one outside the visible part is continued from the
// nearest visible cell. Without a shown window: points at 96 dpi and the zoom, from 0.
class ScreenGeometry {
public:
    explicit ScreenGeometry(Document& document);

    int x(double points) const;
    int y(double points) const;

private:
    struct Rect {
        int start; // left or top on the screen
        int size;  // width or height
    };
    double pixel(double points, bool vertical) const;
    std::optional<Rect> shownCell(int row, int column, bool vertical) const;
    // Pixels for position p (1/100 mm) within the grid line, from the line's rectangle.
    static double within(const GridLine& line, const Rect& rect, sal_Int32 p);

    Reference<css::sheet::XSpreadsheet> m_sheet;
    excel::Grid m_grid;
    std::vector<css::table::CellRangeAddress> m_panes; // visible part of each pane
    std::vector<Reference<css::accessibility::XAccessibleTable>> m_tables;
    double m_zoom = 100.0;
};

} // namespace lo
