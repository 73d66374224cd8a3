#include "ShapeObjects.h"

#include "Document.h"
#include "MacroName.h"
#include "RangeObject.h"
#include "SheetGrid.h"

#include <com/sun/star/awt/Point.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XEventsSupplier.hpp>
#include <com/sun/star/drawing/XControlShape.hpp>
#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

namespace lo {

namespace {

bool isChartSheet(const Document& document, int sheet) {
    return document.sheetKind(sheet) == xlsfile::SheetKind::Chart;
}

QString shapeName(const Reference<css::drawing::XShape>& shape) {
    return toQString(Reference<css::container::XNamed>(shape, UNO_QUERY_THROW)->getName());
}

// A drawing object's macro: the script of its "OnClick" event.
QString shapeScript(const Reference<css::drawing::XShape>& shape) {
    const Reference<css::document::XEventsSupplier> supplier(shape, UNO_QUERY);
    if (!supplier.is())
        return QString();
    const auto events = supplier->getEvents();
    if (!events->hasByName("OnClick"))
        return QString();
    for (const auto& property :
         propertyAs<Sequence<css::beans::PropertyValue>>(events->getByName("OnClick"))) {
        if (property.Name == "Script")
            return toQString(propertyAs<rtl::OUString>(property.Value));
    }
    return QString();
}

} // namespace

excel::Variant drawingCollection(std::shared_ptr<Document> document, int sheet,
                                 DrawingCollection collection, excel::Args& args) {
    const excel::Variant shapes =
        object(std::make_shared<ShapesObject>(std::move(document), sheet, collection));
    if (hasArg(args, 0))
        return shapes.get(QStringLiteral("Item"), {args[0]});
    return shapes;
}

Session& ShapesObject::session() const {
    return m_document->session();
}

std::vector<int> ShapesObject::members() const {
    return m_document->drawings(m_sheet).members(m_collection, isChartSheet(*m_document, m_sheet));
}

excel::Variant ShapesObject::count(excel::Args&) {
    return static_cast<int>(members().size());
}

excel::Variant ShapesObject::item(excel::Args& args) {
    const excel::Variant& index = requiredArg(args, 0);
    const std::vector<int> positions = members();
    if (index.kind() == excel::Variant::Kind::Text) {
        const auto page = m_document->drawPage(m_sheet);
        for (int position : positions) {
            const Reference<css::drawing::XShape> shape(page->getByIndex(position),
                                                        UNO_QUERY_THROW);
            if (shapeName(shape) == index.toString())
                return object(std::make_shared<ShapeObject>(m_document, m_sheet, position));
        }
        throw excel::AutomationError(
            QStringLiteral("Das Element mit dem angegebenen Namen wurde nicht gefunden: \"%1\"")
                .arg(index.toString()));
    }
    const int i = collectionIndex(index, static_cast<int>(positions.size()));
    return object(std::make_shared<ShapeObject>(m_document, m_sheet, positions[i - 1]));
}

Session& ShapeObject::session() const {
    return m_document->session();
}

Reference<css::drawing::XShape> ShapeObject::shape() const {
    const auto page = m_document->drawPage(m_sheet);
    if (m_position >= page->getCount())
        throw excel::AutomationError(QStringLiteral("Die Form gibt es nicht mehr."));
    return Reference<css::drawing::XShape>(page->getByIndex(m_position), UNO_QUERY_THROW);
}

DrawingKind ShapeObject::kind() const {
    const auto& kinds = m_document->drawings(m_sheet).kinds;
    if (m_position >= static_cast<int>(kinds.size()))
        throw excel::AutomationError(QStringLiteral("Die Form gibt es nicht mehr."));
    return kinds[static_cast<size_t>(m_position)];
}

excel::Variant ShapeObject::name(excel::Args&) {
    return shapeName(shape());
}

excel::Variant ShapeObject::left(excel::Args&) {
    return shape()->getPosition().X * kPointsPerHundredthMm;
}

excel::Variant ShapeObject::top(excel::Args&) {
    return shape()->getPosition().Y * kPointsPerHundredthMm;
}

excel::Variant ShapeObject::width(excel::Args&) {
    return shape()->getSize().Width * kPointsPerHundredthMm;
}

excel::Variant ShapeObject::height(excel::Args&) {
    return shape()->getSize().Height * kPointsPerHundredthMm;
}

excel::Variant ShapeObject::select(excel::Args&) {
    const Reference<css::view::XSelectionSupplier> selection(
        m_document->model()->getCurrentController(), UNO_QUERY_THROW);
    if (!selection->select(Any(shape())))
        throw excel::AutomationError(
            QStringLiteral("Die Methode Select ist fehlgeschlagen: die Form lässt sich nicht "
                           "auswählen."));
    return excel::Variant();
}

excel::Variant ShapeObject::caption(excel::Args&) {
    const auto s = shape();
    if (isFormControl(kind())) {
        const Reference<css::beans::XPropertySet> model(
            Reference<css::drawing::XControlShape>(s, UNO_QUERY_THROW)->getControl(),
            UNO_QUERY_THROW);
        if (!model->getPropertySetInfo()->hasPropertyByName("Label"))
            return QString();
        return toQString(propertyAs<rtl::OUString>(model->getPropertyValue("Label")));
    }
    const Reference<css::text::XTextRange> text(s, UNO_QUERY);
    return text.is() ? toQString(text->getString()) : QString();
}

excel::Variant ShapeObject::onAction(excel::Args&) {
    const auto s = shape();
    if (!isFormControl(kind()))
        return excelMacroName(shapeScript(s));
    const Reference<css::uno::XInterface> model(
        Reference<css::drawing::XControlShape>(s, UNO_QUERY_THROW)->getControl(), UNO_QUERY);
    return excelMacroName(m_document->controlScripts(m_sheet).scriptOf(model));
}

excel::Variant ShapeObject::cellUnder(bool bottomRight) {
    if (isChartSheet(*m_document, m_sheet))
        throw excel::AutomationError(QStringLiteral("Ein Diagrammblatt hat keine Zellen."));
    const auto s = shape();
    auto corner = s->getPosition();
    if (bottomRight) {
        const auto size = s->getSize();
        corner.X += size.Width;
        corner.Y += size.Height;
    }
    const auto sheet = m_document->sheet(m_sheet);
    const excel::Grid grid = m_document->grid();
    const int row = rowAt(sheet, grid, corner.Y).index + 1;
    const int column = columnAt(sheet, grid, corner.X).index + 1;
    return rangeObject(m_document, m_sheet, excel::CellArea{row, column, row, column});
}

excel::Variant ShapeObject::bottomRightCell(excel::Args&) {
    return cellUnder(true);
}

excel::Variant ShapeObject::topLeftCell(excel::Args&) {
    return cellUnder(false);
}

} // namespace lo
