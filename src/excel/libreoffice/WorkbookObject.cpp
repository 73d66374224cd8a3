#include "WorkbookObject.h"

#include "ChartSheetObject.h"
#include "CountedCollection.h"
#include "Document.h"
#include "DocumentWindow.h"
#include "NameObjects.h"
#include "SheetObjects.h"
#include "VbaProjectObjects.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/util/XModifiable.hpp>

namespace lo {

namespace {

excel::Variant collectionOrItem(excel::Variant collection, excel::Args& args) {
    // Sheets(1) in VBA is Sheets.Item(1).
    if (hasArg(args, 0))
        return collection.get(QStringLiteral("Item"), {args[0]});
    return collection;
}

} // namespace

excel::Variant workbookObject(std::shared_ptr<Document> document) {
    return object(std::make_shared<WorkbookObject>(std::move(document)));
}

excel::Variant sheetObject(std::shared_ptr<Document> document, int index) {
    if (document->sheetKind(index) == xlsfile::SheetKind::Chart)
        return object(std::make_shared<ChartSheetObject>(std::move(document), index));
    return object(std::make_shared<WorksheetObject>(std::move(document), index));
}

Session& WorkbookObject::session() const {
    return m_document->session();
}

excel::Variant WorkbookObject::name(excel::Args&) {
    return m_document->name();
}

excel::Variant WorkbookObject::sheets(excel::Args& args) {
    return collectionOrItem(object(std::make_shared<SheetsObject>(m_document, std::nullopt)), args);
}

excel::Variant WorkbookObject::worksheets(excel::Args& args) {
    return collectionOrItem(
        object(std::make_shared<SheetsObject>(m_document, xlsfile::SheetKind::Worksheet)), args);
}

excel::Variant WorkbookObject::charts(excel::Args& args) {
    return collectionOrItem(
        object(std::make_shared<SheetsObject>(m_document, xlsfile::SheetKind::Chart)), args);
}

excel::Variant WorkbookObject::dialogSheets(excel::Args& args) {
    return collectionOrItem(
        object(std::make_shared<SheetsObject>(m_document, xlsfile::SheetKind::Dialog)), args);
}

excel::Variant WorkbookObject::activeSheet(excel::Args&) {
    const Reference<css::sheet::XSpreadsheetView> view(m_document->model()->getCurrentController(),
                                                       UNO_QUERY_THROW);
    const QString name = toQString(
        Reference<css::container::XNamed>(view->getActiveSheet(), UNO_QUERY_THROW)->getName());
    return sheetObject(m_document, m_document->sheetIndex(name));
}

excel::Variant WorkbookObject::names(excel::Args& args) {
    return collectionOrItem(namesObject(m_document), args);
}

excel::Variant WorkbookObject::modules(excel::Args&) {
    // Excel 5 module sheets: LibreOffice loads none of them as a sheet.
    int count = 0;
    if (const auto* facts = m_document->facts()) {
        for (const auto& sheet : facts->sheets)
            count += sheet.kind == xlsfile::SheetKind::VBModule ? 1 : 0;
    }
    return countedCollection(m_document->session().shared_from_this(), count);
}

excel::Variant WorkbookObject::customViews(excel::Args&) {
    return countedCollection(m_document->session().shared_from_this(), 0);
}

excel::Variant WorkbookObject::windows(excel::Args&) {
    // Excel keeps one window per workbook, also for a hidden one.
    return countedCollection(m_document->session().shared_from_this(), 1);
}

excel::Variant WorkbookObject::publishObjects(excel::Args&) {
    return countedCollection(m_document->session().shared_from_this(), 0);
}

excel::Variant WorkbookObject::vbProject(excel::Args&) {
    return vbProjectObject(m_document);
}

excel::Variant WorkbookObject::activate(excel::Args&) {
    m_document->markActive();
    bringToFrontIfShown(*m_document);
    return excel::Variant();
}

excel::Variant WorkbookObject::close(excel::Args&) {
    m_document->close();
    return excel::Variant();
}

excel::Variant WorkbookObject::saved(excel::Args&) {
    return !Reference<css::util::XModifiable>(m_document->model(), UNO_QUERY_THROW)->isModified();
}

// Saved := True: LibreOffice no longer asks to save when its window is closed.
void WorkbookObject::setSaved(const excel::Args&, const excel::Variant& value) {
    Reference<css::util::XModifiable>(m_document->model(), UNO_QUERY_THROW)
        ->setModified(!value.toBool());
}

Session& SheetsObject::session() const {
    return m_document->session();
}

std::vector<int> SheetsObject::members() const {
    std::vector<int> indices;
    const int n = m_document->sheetCount();
    for (int i = 0; i < n; ++i) {
        if (!m_kind || m_document->sheetKind(i) == *m_kind)
            indices.push_back(i);
    }
    return indices;
}

excel::Variant SheetsObject::count(excel::Args&) {
    return static_cast<int>(members().size());
}

excel::Variant SheetsObject::item(excel::Args& args) {
    const excel::Variant& index = requiredArg(args, 0);
    const std::vector<int> indices = members();
    if (index.kind() == excel::Variant::Kind::Text) {
        // Looked up here: LibreOffice's own Sheets("unknown") drops the connection. A name
        // compares ignoring case, as in Excel.
        const QString name = index.toString();
        const auto found = std::find_if(indices.begin(), indices.end(), [&](int i) {
            return m_document->sheetName(i).compare(name, Qt::CaseInsensitive) == 0;
        });
        if (found == indices.end())
            throw excel::AutomationError(
                QStringLiteral("Index außerhalb des gültigen Bereichs: kein Blatt \"%1\"")
                    .arg(name));
        return sheetObject(m_document, *found);
    }
    const int i = collectionIndex(index, static_cast<int>(indices.size()));
    return sheetObject(m_document, indices[i - 1]);
}

} // namespace lo
