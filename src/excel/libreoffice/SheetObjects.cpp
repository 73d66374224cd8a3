#include "SheetObjects.h"

#include "CountedCollection.h"
#include "Document.h"
#include "DocumentWindow.h"
#include "RangeObject.h"
#include "WorkbookObject.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/sheet/XSheetAnnotationsSupplier.hpp>
#include <com/sun/star/sheet/XSheetOutline.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/table/TableOrientation.hpp>
#include <com/sun/star/util/XProtectable.hpp>

namespace lo {

Session& SheetBase::session() const {
    return m_document->session();
}

excel::Variant SheetBase::name(excel::Args&) {
    return m_document->sheetName(m_index);
}

excel::Variant SheetBase::codeName(excel::Args&) {
    const QString name = m_document->sheetName(m_index);
    if (const auto* fact = m_document->sheetFact(name); fact && !fact->codeName.isEmpty())
        return fact->codeName;
    const Reference<css::beans::XPropertySet> properties(m_document->sheet(m_index),
                                                         UNO_QUERY_THROW);
    return toQString(propertyAs<rtl::OUString>(properties->getPropertyValue("CodeName")));
}

excel::Variant SheetBase::visible(excel::Args&) {
    const Reference<css::beans::XPropertySet> properties(m_document->sheet(m_index),
                                                         UNO_QUERY_THROW);
    if (propertyAs<bool>(properties->getPropertyValue("IsVisible")))
        return -1;
    // LibreOffice keeps no "very hidden": the file says it.
    return m_document->isVeryHidden(m_document->sheetName(m_index)) ? 2 : 0;
}

void SheetBase::setVisible(const excel::Args&, const excel::Variant& value) {
    // True (-1) or xlSheetVisible shows the sheet, False hides it, 2 makes it very hidden.
    const int state = value.toInt();
    const Reference<css::beans::XPropertySet> properties(m_document->sheet(m_index),
                                                         UNO_QUERY_THROW);
    properties->setPropertyValue("IsVisible", Any(state != 0 && state != 2));
    m_document->setVeryHidden(m_document->sheetName(m_index), state == 2);
}

excel::Variant SheetBase::activate(excel::Args&) {
    excel::Args none;
    if (visible(none).toInt() != -1)
        throw excel::AutomationError(
            QStringLiteral("Die Methode Activate ist fehlgeschlagen: das Blatt \"%1\" ist "
                           "ausgeblendet.")
                .arg(m_document->sheetName(m_index)));
    const Reference<css::sheet::XSpreadsheetView> view(m_document->model()->getCurrentController(),
                                                       UNO_QUERY_THROW);
    view->setActiveSheet(m_document->sheet(m_index));
    m_document->markActive();
    bringToFrontIfShown(*m_document);
    return excel::Variant();
}

excel::Variant SheetBase::unprotect(excel::Args& args) {
    const QString password = hasArg(args, 0) ? args[0].toString() : QString();
    const Reference<css::util::XProtectable> sheet = m_document->protection(m_index);
    if (!sheet->isProtected())
        return excel::Variant();
    try {
        sheet->unprotect(toOUString(password));
    } catch (const css::lang::IllegalArgumentException&) {
        throw excel::AutomationError(
            QStringLiteral("Das Kennwort ist falsch; der Blattschutz von \"%1\" bleibt bestehen.")
                .arg(m_document->sheetName(m_index)));
    }
    return excel::Variant();
}

excel::Variant SheetBase::parent(excel::Args&) {
    return workbookObject(m_document);
}

excel::Variant SheetBase::index(excel::Args&) {
    return m_index + 1;
}

excel::Variant WorksheetObject::usedRange(excel::Args&) {
    return rangeObject(m_document, m_index, m_document->cells(m_index).usedArea());
}

excel::Variant WorksheetObject::range(excel::Args& args) {
    const QString address = requiredArg(args, 0).toString();
    const excel::Grid grid = m_document->grid();
    auto block = excel::parseA1(address, grid);
    if (block && hasArg(args, 1)) {
        // Range(cell1, cell2): the block spanning both.
        const auto other = excel::parseA1(args[1].toString(), grid);
        if (!other)
            block.reset();
        else
            block = excel::spanning(*block, *other);
    }
    if (!block)
        throw excel::AutomationError(
            QStringLiteral("Die Methode Range ist fehlgeschlagen: \"%1\" ist keine Zelladresse.")
                .arg(address));
    return rangeObject(m_document, m_index, *block);
}

excel::Variant WorksheetObject::cells(excel::Args& args) {
    const excel::Variant all = rangeObject(m_document, m_index, m_document->grid().wholeSheet());
    if (hasArg(args, 0))
        return all.get(QStringLiteral("Item"), args);
    return all;
}

excel::Variant WorksheetObject::rows(excel::Args&) {
    excel::Args none;
    return cells(none).get(QStringLiteral("Rows"));
}

excel::Variant WorksheetObject::columns(excel::Args&) {
    excel::Args none;
    return cells(none).get(QStringLiteral("Columns"));
}

excel::Variant WorksheetObject::outline(excel::Args&) {
    return object(std::make_shared<OutlineObject>(m_document, m_index));
}

excel::Variant WorksheetObject::comments(excel::Args&) {
    const auto annotations = Reference<css::sheet::XSheetAnnotationsSupplier>(
                                 m_document->sheet(m_index), UNO_QUERY_THROW)
                                 ->getAnnotations();
    return countedCollection(
        m_document->session().shared_from_this(),
        Reference<css::container::XIndexAccess>(annotations, UNO_QUERY_THROW)->getCount());
}

excel::Variant WorksheetObject::hyperlinks(excel::Args&) {
    return countedCollection(m_document->session().shared_from_this(),
                             m_document->hyperlinkCount(m_index));
}

excel::Variant WorksheetObject::none(excel::Args&) {
    return countedCollection(m_document->session().shared_from_this(), 0);
}

Session& OutlineObject::session() const {
    return m_document->session();
}

excel::Variant OutlineObject::showLevels(excel::Args& args) {
    const Reference<css::sheet::XSheetOutline> outline(m_document->sheet(m_index), UNO_QUERY_THROW);
    const int rowLevels = hasArg(args, 0) ? args[0].toInt() : 0;
    const int columnLevels = hasArg(args, 1) ? args[1].toInt() : 0;
    // 0 leaves that direction as it is, as in Excel.
    if (rowLevels > 0)
        outline->showLevel(static_cast<sal_Int16>(std::min(rowLevels, 8)),
                           css::table::TableOrientation_ROWS);
    if (columnLevels > 0)
        outline->showLevel(static_cast<sal_Int16>(std::min(columnLevels, 8)),
                           css::table::TableOrientation_COLUMNS);
    return excel::Variant();
}

} // namespace lo
