#include "ScreenGeometry.h"

#include "Document.h"

#include <cmath>
#include <com/sun/star/accessibility/AccessibleRole.hpp>
#include <com/sun/star/accessibility/XAccessible.hpp>
#include <com/sun/star/accessibility/XAccessibleComponent.hpp>
#include <com/sun/star/accessibility/XAccessibleContext.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/lang/IndexOutOfBoundsException.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XViewPane.hpp>

namespace lo {

namespace {

using css::accessibility::XAccessible;
using css::accessibility::XAccessibleTable;
namespace Role = css::accessibility::AccessibleRole;

// The containers between a document window and its sheet tables; toolbars, menus and the
// sidebar's contents are never entered.
bool mayHoldTables(sal_Int16 role) {
    return role == Role::ROOT_PANE || role == Role::FRAME || role == Role::WINDOW ||
           role == Role::PANEL || role == Role::SCROLL_PANE || role == Role::SPLIT_PANE ||
           role == Role::DOCUMENT_SPREADSHEET;
}

void collectTables(const Reference<XAccessible>& accessible, int depth,
                   std::vector<Reference<XAccessibleTable>>& tables) {
    const auto context = accessible.is() ? accessible->getAccessibleContext() : nullptr;
    if (!context.is())
        return;
    const sal_Int16 role = context->getAccessibleRole();
    if (role == Role::TABLE) {
        if (const Reference<XAccessibleTable> table(context, UNO_QUERY); table.is())
            tables.push_back(table);
        return;
    }
    if (!mayHoldTables(role) || depth > 8)
        return;
    const auto children = context->getAccessibleChildCount();
    for (decltype(context->getAccessibleChildCount()) i = 0; i < children && i < 64; ++i)
        collectTables(context->getAccessibleChild(i), depth + 1, tables);
}

constexpr double kPixelsPerHundredthMm = 96.0 / 2540.0;

} // namespace

ScreenGeometry::ScreenGeometry(Document& document) : m_grid(document.grid()) {
    const auto controller = document.model()->getCurrentController();
    m_sheet =
        Reference<css::sheet::XSpreadsheetView>(controller, UNO_QUERY_THROW)->getActiveSheet();
    m_zoom = propertyAs<sal_Int16>(Reference<css::beans::XPropertySet>(controller, UNO_QUERY_THROW)
                                       ->getPropertyValue("ZoomValue"));
    const Reference<css::container::XIndexAccess> panes(controller, UNO_QUERY_THROW);
    for (sal_Int32 i = 0; i < panes->getCount(); ++i) {
        const Reference<css::sheet::XViewPane> pane(panes->getByIndex(i), UNO_QUERY_THROW);
        m_panes.push_back(pane->getVisibleRange());
    }
    const auto window = controller->getFrame()->getContainerWindow();
    if (window.is() && Reference<XAccessible>(window, UNO_QUERY).is())
        collectTables(Reference<XAccessible>(window, UNO_QUERY), 0, m_tables);
}

int ScreenGeometry::x(double points) const {
    return excel::roundHalfEven(pixel(points, false));
}

int ScreenGeometry::y(double points) const {
    return excel::roundHalfEven(pixel(points, true));
}

std::optional<ScreenGeometry::Rect> ScreenGeometry::shownCell(int row, int column,
                                                              bool vertical) const {
    for (const auto& table : m_tables) {
        try {
            const Reference<css::accessibility::XAccessibleComponent> cell(
                table->getAccessibleCellAt(row, column)->getAccessibleContext(), UNO_QUERY);
            if (!cell.is())
                continue;
            const auto size = cell->getSize();
            // A pane's table answers for cells it does not show, with an empty rectangle.
            if (size.Width <= 0 || size.Height <= 0)
                continue;
            const auto at = cell->getLocationOnScreen();
            return vertical ? Rect{at.Y, size.Height} : Rect{at.X, size.Width};
        } catch (const css::lang::IndexOutOfBoundsException&) {
        }
    }
    return std::nullopt;
}

double ScreenGeometry::within(const GridLine& line, const Rect& rect, sal_Int32 p) {
    const double scale = line.size > 0 ? double(rect.size) / line.size : kPixelsPerHundredthMm;
    return rect.start + (p - line.start) * scale;
}

double ScreenGeometry::pixel(double points, bool vertical) const {
    const auto p = static_cast<sal_Int32>(std::lround(points / kPointsPerHundredthMm));
    const GridLine line = vertical ? rowAt(m_sheet, m_grid, p) : columnAt(m_sheet, m_grid, p);
    const auto first = [vertical](const css::table::CellRangeAddress& pane) {
        return vertical ? pane.StartRow : pane.StartColumn;
    };
    const auto last = [vertical](const css::table::CellRangeAddress& pane) {
        return vertical ? pane.EndRow : pane.EndColumn;
    };
    // A cell of the line in the first visible row or column of a pane that shows the line.
    for (const auto& pane : m_panes) {
        if (line.index < first(pane) || line.index > last(pane))
            continue;
        const auto rect = vertical ? shownCell(line.index, pane.StartColumn, true)
                                   : shownCell(pane.StartRow, line.index, false);
        if (rect)
            return within(line, *rect, p);
    }
    // Outside the visible part: continued from the nearest shown line of a pane.
    std::optional<double> best;
    int bestDistance = 0;
    for (const auto& pane : m_panes) {
        const int nearest = std::clamp<int>(line.index, first(pane), last(pane));
        const auto rect = vertical ? shownCell(nearest, pane.StartColumn, true)
                                   : shownCell(pane.StartRow, nearest, false);
        if (!rect)
            continue;
        const int distance = std::abs(nearest - line.index);
        if (!best || distance < bestDistance) {
            const GridLine anchor = vertical ? row(m_sheet, nearest) : column(m_sheet, nearest);
            best = within(anchor, *rect, p);
            bestDistance = distance;
        }
    }
    if (best)
        return *best;
    return p * kPixelsPerHundredthMm * m_zoom / 100.0;
}

} // namespace lo
