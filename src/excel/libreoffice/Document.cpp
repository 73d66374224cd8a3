/*
 * Implements the workbook object: it holds the remote LibreOffice model and lazily builds caches
 * over it. These cover the sheet list with named ranges and protections, per-sheet cell readers,
 * shape kinds, control scripts, the formula translator and the VBA globals. A modify listener sets
 * two shared flags. m_modified guards the cell, drawing and control caches and is consumed by
 * dropCachesIfModified; m_sheetsModified guards the sheet list and is consumed by sheetList. After
 * consuming its flag, each side steps the model back to unmodified so the next change is heard,
 * without losing the other side's flag. release drops every remote reference; close calls it and
 * then closes the model.
 */
#include "Document.h"

#include "Session.h"

#include <algorithm>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/lang/IndexOutOfBoundsException.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/script/ArrayWrapper.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/util/CloseVetoException.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/util/XModifyBroadcaster.hpp>
#include <com/sun/star/util/XModifyListener.hpp>
#include <cppuhelper/implbase1.hxx>
#include <ooo/vba/excel/Range.hpp>
#include <ooo/vba/XHelperInterface.hpp>

namespace lo {

namespace {

// Hears any change to the document, also one the user makes in a visible window.
class ModifyListener : public cppu::WeakImplHelper1<css::util::XModifyListener> {
public:
    using Flags = std::vector<std::shared_ptr<std::atomic<bool>>>;
    // The flags are shared with the Document, so they stay valid for as long as the listener holds
    // them.
    explicit ModifyListener(Flags flags) : m_flags(std::move(flags)) {}
    // Sets every flag, so each cache watching one rebuilds on its next use.
    void SAL_CALL modified(const css::lang::EventObject&) override {
        for (const auto& flag : m_flags)
            *flag = true;
    }
    void SAL_CALL disposing(const css::lang::EventObject&) override {}

private:
    Flags m_flags;
};

} // namespace

Document::Document(const std::shared_ptr<Session>& session, Reference<css::frame::XModel> model,
                   QString name, std::unique_ptr<QTemporaryDir> copyFolder,
                   std::optional<xlsfile::XlsFacts> facts, excel::Grid grid)
    : m_session(session), m_model(std::move(model)), m_name(std::move(name)),
      m_copyFolder(std::move(copyFolder)), m_facts(std::move(facts)), m_grid(grid) {
    // Starts unmodified, because the model reports only the step to modified; a model already
    // marked modified would report no change.
    Reference<css::util::XModifiable>(m_model, UNO_QUERY_THROW)->setModified(false);
    // Both flags go to one listener, so a single change invalidates the sheet list and the
    // per-sheet caches alike.
    const Reference<css::util::XModifyListener> listener =
        new ModifyListener({m_modified, m_sheetsModified});
    Reference<css::util::XModifyBroadcaster>(m_model, UNO_QUERY_THROW)->addModifyListener(listener);
    // Held by the document until release drops it.
    m_modifyListener = listener;
}

Document::~Document() {
    release();
}

Session& Document::session() const {
    // The session is held weakly, so an engine that has gone shows up here as EngineLostError.
    const auto session = m_session.lock();
    if (!session)
        throw excel::EngineLostError(
            QStringLiteral("Die Verbindung zu LibreOffice besteht nicht mehr."));
    return *session;
}

const Reference<css::frame::XModel>& Document::model() const {
    // m_model is cleared by release, so any use after close or after the engine goes throws here.
    if (!m_model.is())
        throw excel::AutomationError(QStringLiteral("Die Arbeitsmappe ist nicht mehr geöffnet."));
    return m_model;
}

Reference<css::sheet::XSpreadsheetDocument> Document::spreadsheet() const {
    return Reference<css::sheet::XSpreadsheetDocument>(model(), UNO_QUERY_THROW);
}

const Document::SheetList& Document::sheetList() const {
    // exchange reads and clears the flag in one step, so one change rebuilds the list once;
    // stepping back lets the next change be heard.
    if (m_sheetsModified->exchange(false)) {
        m_sheetList.reset();
        stepBackToUnmodified();
    }
    if (!m_sheetList) {
        const Reference<css::container::XIndexAccess> sheets(spreadsheet()->getSheets(),
                                                             UNO_QUERY_THROW);
        SheetList list;
        // Sheets and names are read in tab order; index i in both vectors is the same sheet.
        for (sal_Int32 i = 0, count = sheets->getCount(); i < count; ++i) {
            list.sheets.emplace_back(sheets->getByIndex(i), UNO_QUERY_THROW);
            list.names.push_back(toQString(
                Reference<css::container::XNamed>(list.sheets.back(), UNO_QUERY_THROW)->getName()));
        }
        // One slot more than there are sheets, for the workbook's names at index 0; slots stay
        // empty references until first use.
        list.namedRanges.resize(list.sheets.size() + 1);
        list.protections.resize(list.sheets.size());
        m_sheetList = std::move(list);
    }
    return *m_sheetList;
}

Reference<css::container::XNameAccess> Document::namedRanges(int sheet) const {
    const SheetList& list = sheetList();
    // Valid are -1 for the workbook and 0 to count-1; slot sheet+1 caches the result, e.g. sheet
    // -1 uses slot 0 and sheet 2 uses slot 3.
    if (sheet < -1 || sheet >= static_cast<int>(list.sheets.size()))
        throw css::lang::IndexOutOfBoundsException();
    // Written through the mutable m_sheetList rather than the const reference; the sheetList call
    // above guarantees it exists.
    auto& cached = m_sheetList->namedRanges[sheet + 1];
    if (!cached.is()) {
        const Reference<css::beans::XPropertySet> owner =
            sheet < 0 ? Reference<css::beans::XPropertySet>(model(), UNO_QUERY_THROW)
                      : Reference<css::beans::XPropertySet>(list.sheets[sheet], UNO_QUERY_THROW);
        cached.set(owner->getPropertyValue("NamedRanges"), UNO_QUERY_THROW);
    }
    return cached;
}

Reference<css::util::XProtectable> Document::protection(int sheet) const {
    // sheet() runs first: it refreshes the sheet list and rejects an out-of-range index before the
    // protections slot is touched.
    const Reference<css::sheet::XSpreadsheet> owner = this->sheet(sheet);
    auto& cached = m_sheetList->protections[sheet];
    if (!cached.is())
        cached.set(owner, UNO_QUERY_THROW);
    return cached;
}

int Document::sheetCount() const {
    return static_cast<int>(sheetList().sheets.size());
}

Reference<css::sheet::XSpreadsheet> Document::sheet(int index) const {
    const SheetList& list = sheetList();
    if (index < 0 || index >= static_cast<int>(list.sheets.size()))
        throw css::lang::IndexOutOfBoundsException();
    return list.sheets[index];
}

QString Document::sheetName(int index) const {
    const SheetList& list = sheetList();
    if (index < 0 || index >= static_cast<int>(list.names.size()))
        throw css::lang::IndexOutOfBoundsException();
    return list.names[index];
}

int Document::sheetIndex(const QString& name) const {
    const auto& names = sheetList().names;
    // Case-sensitive; the first match wins.
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

const xlsfile::SheetFact* Document::sheetFact(const QString& name) const {
    if (!m_facts)
        return nullptr;
    // Matched against the name recorded in the file, so a sheet renamed in the engine finds no
    // fact.
    for (const auto& sheet : m_facts->sheets) {
        if (sheet.name == name)
            return &sheet;
    }
    return nullptr;
}

xlsfile::SheetKind Document::sheetKind(int index) const {
    const auto* fact = sheetFact(sheetName(index));
    // A sheet the file does not describe counts as a worksheet.
    return fact ? fact->kind : xlsfile::SheetKind::Worksheet;
}

bool Document::isVeryHidden(const QString& sheetName) const {
    // An override set through the engine wins; otherwise only a file visibility value of 2 counts.
    const auto it = m_veryHidden.find(sheetName);
    if (it != m_veryHidden.end())
        return it->second;
    const auto* fact = sheetFact(sheetName);
    return fact && fact->visibility == 2;
}

void Document::setVeryHidden(const QString& sheetName, bool veryHidden) {
    m_veryHidden[sheetName] = veryHidden;
}

FormulaText& Document::formulaText() {
    // Made on first use from the model's service factory and kept until release.
    if (!m_formulaText) {
        m_formulaText = std::make_unique<FormulaText>(
            Reference<css::lang::XMultiServiceFactory>(model(), UNO_QUERY_THROW));
    }
    return *m_formulaText;
}

SheetCells& Document::cells(int sheet) {
    // Any change since the last call clears the readers first, so the sheet gets a fresh one.
    dropCachesIfModified();
    auto& cells = m_cells[sheet];
    if (!cells) {
        // The session option decides which reader is built; that reader stays until the next
        // change or release.
        cells = session().options().bulkCache ? makeCachedCells(*this, sheet)
                                              : makeDirectCells(*this, sheet);
    }
    return *cells;
}

std::vector<QString> Document::excelFormulas(int sheetIndex, const excel::CellArea& block) {
    // The VBA globals are created once per document, with the model as their argument.
    if (!m_vbaGlobals.is()) {
        const Session& s = session();
        m_vbaGlobals = s.context()->getServiceManager()->createInstanceWithArgumentsAndContext(
            "ooo.vba.excel.Globals", sequenceOf({Any(model())}), s.context());
    }
    // Made on the exact cell range: the VBA objects' own idea of the active workbook is not
    // reliable in a hidden instance.
    const auto range = ooo::vba::excel::Range::createRangeFromXCellRange(
        session().context(), Reference<ooo::vba::XHelperInterface>(m_vbaGlobals, UNO_QUERY_THROW),
        sheet(sheetIndex)
            ->getCellRangeByPosition(block.firstColumn - 1, block.firstRow - 1,
                                     block.lastColumn - 1, block.lastRow - 1));
    // getFormula yields one string for a single cell, or an ArrayWrapper holding a sequence of
    // rows for a larger block.
    const Any formulas = range->getFormula();

    std::vector<QString> result;
    // Sized for the whole block, e.g. 2 rows by 3 columns reserve 6 entries.
    result.reserve(static_cast<size_t>(block.rows()) * block.columns());
    rtl::OUString single;
    if (formulas >>= single) {
        result.push_back(toQString(single));
        return result;
    }
    css::script::ArrayWrapper wrapper;
    Sequence<Sequence<Any>> rows;
    if (!(formulas >>= wrapper) || !(wrapper.Array >>= rows))
        throw excel::AutomationError(QStringLiteral("Formeln konnten nicht gelesen werden."));
    // Rows are outer and cells inner, which gives the row-major order the header promises.
    for (const auto& row : rows) {
        for (const Any& cell : row)
            result.push_back(toQString(propertyAs<rtl::OUString>(cell)));
    }
    return result;
}

Reference<css::drawing::XDrawPage> Document::drawPage(int sheetIndex) const {
    const auto pages =
        Reference<css::drawing::XDrawPagesSupplier>(model(), UNO_QUERY_THROW)->getDrawPages();
    return Reference<css::drawing::XDrawPage>(pages->getByIndex(sheetIndex), UNO_QUERY_THROW);
}

const SheetDrawings& Document::drawings(int sheetIndex) {
    dropCachesIfModified();
    const auto page = drawPage(sheetIndex);
    const int count = page->getCount();
    SheetDrawings& drawings = m_drawings[sheetIndex];
    // Shapes are classified again only when their number differs from the cached list. After
    // dropCachesIfModified the entry starts empty, so a page with shapes is read afresh, while a
    // page without shapes returns the empty list as is.
    if (static_cast<int>(drawings.kinds.size()) != count) {
        drawings.kinds.clear();
        for (int i = 0; i < count; ++i) {
            drawings.kinds.push_back(
                drawingKind(Reference<css::drawing::XShape>(page->getByIndex(i), UNO_QUERY_THROW)));
            session().heartbeat();
        }
    }
    return drawings;
}

const ControlScripts& Document::controlScripts(int sheetIndex) {
    dropCachesIfModified();
    // Read once per sheet and kept until a change clears the map.
    auto known = m_controlScripts.find(sheetIndex);
    if (known == m_controlScripts.end())
        known = m_controlScripts.emplace(sheetIndex, ControlScripts(drawPage(sheetIndex))).first;
    return known->second;
}

int Document::hyperlinkCount(int sheetIndex) {
    // Links live as URL fields in a cell's text, which makes it a cell of formatted text.
    const Reference<css::sheet::XCellRangesQuery> query(sheet(sheetIndex), UNO_QUERY_THROW);
    // Only cells of formatted text can hold URL fields, so this query narrows the cells before any
    // are enumerated.
    const auto formatted = query->queryContentCells(css::sheet::CellFlags::FORMATTED);
    const auto cells = formatted->getCells()->createEnumeration();
    int count = 0;
    while (cells->hasMoreElements()) {
        const Reference<css::text::XTextFieldsSupplier> cell(cells->nextElement(), UNO_QUERY);
        // A cell without text fields is skipped.
        if (!cell.is())
            continue;
        const auto fields = cell->getTextFields()->createEnumeration();
        while (fields->hasMoreElements()) {
            const Reference<css::lang::XServiceInfo> field(fields->nextElement(), UNO_QUERY);
            if (field.is() && field->supportsService("com.sun.star.text.TextField.URL")) {
                // A cell counts once however many links it holds, because the break leaves the
                // field loop at the first URL.
                ++count;
                break;
            }
        }
        session().heartbeat();
    }
    return count;
}

void Document::dropCachesIfModified() {
    // No change since the last check leaves every cache in place.
    if (!m_modified->exchange(false))
        return;
    // The sheet list is not cleared here; it has its own flag, which sheetList consumes.
    m_cells.clear();
    m_drawings.clear();
    m_controlScripts.clear();
    stepBackToUnmodified();
}

// The listener hears only the step from unmodified to modified: step back for the next one. The
// step itself is heard too; it changes nothing, so each cache keeps what it had still to hear.
void Document::stepBackToUnmodified() const {
    // For example, sheetList has just consumed the sheet flag while the cell flag is still set.
    // The saved values are (true, false), setModified raises both flags to true, and the stores
    // below put back (true, false).
    const bool cellsPending = m_modified->load();
    const bool sheetsPending = m_sheetsModified->load();
    Reference<css::util::XModifiable>(model(), UNO_QUERY_THROW)->setModified(false);
    *m_modified = cellsPending;
    *m_sheetsModified = sheetsPending;
}

void Document::markActive() {
    // One counter serves all documents; the first activation yields 1, so 0 means never activated.
    static std::atomic<quint64> counter = 0;
    m_activation = ++counter;
}

void Document::close() {
    session(); // a lost engine is reported as such, not as a failed close
    // Copied because release clears m_model, and the close below still needs it.
    const Reference<css::frame::XModel> model = m_model;
    release();
    try {
        // If the close is vetoed, the model is disposed instead.
        Reference<css::util::XCloseable>(model, UNO_QUERY_THROW)->close(true);
    } catch (const css::util::CloseVetoException&) {
        Reference<css::lang::XComponent>(model, UNO_QUERY_THROW)->dispose();
    }
    // The private copy's folder goes last, after the model loaded from it has been closed.
    m_copyFolder.reset();
}

void Document::release() {
    // Also run by the destructor; afterwards isOpen is false and model() throws.
    m_sheetList.reset();
    m_cells.clear();
    m_drawings.clear();
    m_controlScripts.clear();
    // The translator drops its own remote references before it is destroyed.
    if (m_formulaText)
        m_formulaText->release();
    m_formulaText.reset();
    m_vbaGlobals.clear();
    m_modifyListener.clear();
    m_model.clear();
}

} // namespace lo
