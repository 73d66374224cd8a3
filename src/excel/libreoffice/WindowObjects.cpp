#include "WindowObjects.h"

#include "Document.h"
#include "RangeObject.h"
#include "ScreenGeometry.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XViewPane.hpp>

namespace lo {

namespace {

// The cells the window shows of the active sheet: the block spanning what every pane (split or
// frozen) shows.
excel::Variant visibleCells(const std::shared_ptr<Document>& document) {
    const auto controller = document->model()->getCurrentController();
    const Reference<css::sheet::XSpreadsheetView> view(controller, UNO_QUERY_THROW);
    const int sheet = document->sheetIndex(toQString(
        Reference<css::container::XNamed>(view->getActiveSheet(), UNO_QUERY_THROW)->getName()));
    const Reference<css::container::XIndexAccess> panes(controller, UNO_QUERY_THROW);
    std::optional<excel::CellArea> shown;
    for (sal_Int32 i = 0; i < panes->getCount(); ++i) {
        const auto range = Reference<css::sheet::XViewPane>(panes->getByIndex(i), UNO_QUERY_THROW)
                               ->getVisibleRange();
        const excel::CellArea area = document->grid().clipped(excel::CellArea{
            range.StartRow + 1, range.StartColumn + 1, range.EndRow + 1, range.EndColumn + 1});
        shown = shown ? excel::spanning(*shown, area) : area;
    }
    return rangeObject(document, sheet, shown.value_or(excel::CellArea{}));
}

} // namespace

excel::Variant windowObject(std::shared_ptr<Document> document) {
    if (!document)
        return excel::Variant(excel::DispatchPtr());
    return object(std::make_shared<WindowObject>(std::move(document)));
}

Session& WindowObject::session() const {
    return m_document->session();
}

excel::Variant WindowObject::activePane(excel::Args&) {
    return object(std::make_shared<PaneObject>(m_document));
}

excel::Variant WindowObject::pixelsX(excel::Args& args) {
    return ScreenGeometry(*m_document).x(requiredArg(args, 0).toDouble());
}

excel::Variant WindowObject::pixelsY(excel::Args& args) {
    return ScreenGeometry(*m_document).y(requiredArg(args, 0).toDouble());
}

excel::Variant WindowObject::visibleRange(excel::Args&) {
    return visibleCells(m_document);
}

Session& PaneObject::session() const {
    return m_document->session();
}

excel::Variant PaneObject::pixelsX(excel::Args& args) {
    return ScreenGeometry(*m_document).x(requiredArg(args, 0).toDouble());
}

excel::Variant PaneObject::pixelsY(excel::Args& args) {
    return ScreenGeometry(*m_document).y(requiredArg(args, 0).toDouble());
}

excel::Variant PaneObject::visibleRange(excel::Args&) {
    return visibleCells(m_document);
}

} // namespace lo
