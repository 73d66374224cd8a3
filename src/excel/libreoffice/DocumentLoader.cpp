/*
 * Creates workbooks in the engine for Workbooks.Open and Workbooks.Add. openWorkbook first applies
 * Excel's rules against the workbooks already open: the same file returns the open one, and the
 * same name is refused. It then makes a private copy, lets the file reader parse its bytes, and
 * loads the copy with a handler that refuses every interaction. Finally it wraps the model in a
 * Document with the file's facts and the grid of its format. Both paths end alike: the session
 * counts the workbook, it is added to the open workbooks and it is passed to showIfVisible.
 */
#include "DocumentLoader.h"

#include "Document.h"
#include "DocumentWindow.h"
#include "OpenWorkbooks.h"
#include "PrivateCopy.h"
#include "Session.h"
#include "WorkbookFile.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/io/IOException.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionDisapprove.hpp>
#include <com/sun/star/task/XInteractionHandler.hpp>
#include <cppuhelper/implbase1.hxx>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lo {

namespace {

// Answers every question LibreOffice would put to a user (password, repair, ...) with "cancel".
class RefusingInteractionHandler : public cppu::WeakImplHelper1<css::task::XInteractionHandler> {
public:
    // Abort is preferred; a request without abort is disapproved, and one offering neither gets no
    // selection at all.
    void SAL_CALL handle(const Reference<css::task::XInteractionRequest>& request) override {
        const auto continuations = request->getContinuations();
        for (const auto& c : continuations) {
            if (Reference<css::task::XInteractionAbort> abort{c, UNO_QUERY}; abort.is()) {
                abort->select();
                return;
            }
        }
        for (const auto& c : continuations) {
            if (Reference<css::task::XInteractionDisapprove> no{c, UNO_QUERY}; no.is()) {
                no->select();
                return;
            }
        }
    }
};

css::beans::PropertyValue property(const char* name, const Any& value) {
    css::beans::PropertyValue p;
    p.Name = rtl::OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

Reference<css::frame::XModel> load(Session& session, const rtl::OUString& url,
                                   Sequence<css::beans::PropertyValue> arguments) {
    // Loads into a new frame. IOException and IllegalArgumentException come back as a null model,
    // and so does a component that is not a model, through UNO_QUERY; other exceptions propagate.
    const Reference<css::frame::XComponentLoader> loader(session.desktop(), UNO_QUERY_THROW);
    try {
        return Reference<css::frame::XModel>(
            loader->loadComponentFromURL(url, "_blank", 0, arguments), UNO_QUERY);
    } catch (const css::io::IOException&) {
    } catch (const css::lang::IllegalArgumentException&) {
    }
    return nullptr;
}

// LibreOffice's import filter for the format the bytes showed.
rtl::OUString filterName(xlsfile::WorkbookFormat format) {
    // Xls, and any value outside the enum, falls through to the Excel 97 filter.
    switch (format) {
    case xlsfile::WorkbookFormat::Ooxml:
        return "Calc MS Excel 2007 XML";
    case xlsfile::WorkbookFormat::Xlsb:
        return "Calc MS Excel 2007 Binary";
    case xlsfile::WorkbookFormat::Ods:
        return "calc8";
    case xlsfile::WorkbookFormat::Xls:
        break;
    }
    return "MS Excel 97";
}

// How far LibreOffice's own sheets reach (the same for every sheet of a document).
excel::Grid engineGrid(const Reference<css::frame::XModel>& model) {
    // Reads the size of the first sheet, so the document needs at least one sheet.
    const Reference<css::container::XIndexAccess> sheets(
        Reference<css::sheet::XSpreadsheetDocument>(model, UNO_QUERY_THROW)->getSheets(),
        UNO_QUERY_THROW);
    const Reference<css::table::XColumnRowRange> sheet(sheets->getByIndex(0), UNO_QUERY_THROW);
    return excel::Grid{sheet->getRows()->getCount(), sheet->getColumns()->getCount()};
}

// Excel's grid for the file's format; an .ods has LibreOffice's.
excel::Grid gridOf(xlsfile::WorkbookFormat format, const Reference<css::frame::XModel>& model) {
    // Excel formats get Excel's fixed grid, whatever LibreOffice's own sheets allow.
    switch (format) {
    case xlsfile::WorkbookFormat::Xls:
        return excel::kXlsGrid;
    case xlsfile::WorkbookFormat::Ooxml:
    case xlsfile::WorkbookFormat::Xlsb:
        return excel::kWideGrid;
    case xlsfile::WorkbookFormat::Ods:
        break;
    }
    return engineGrid(model);
}

} // namespace

std::shared_ptr<Document> openWorkbook(Session& session, OpenWorkbooks& workbooks,
                                       const QString& path) {
    // As Excel: a file already open is not loaded again but becomes the active workbook; another
    // file of the same name cannot be opened beside it.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const auto documents = workbooks.documents();
    for (const auto& open : documents) {
        // canonicalFilePath is empty for a path that does not resolve to an existing file, which
        // skips this match entirely.
        if (!canonical.isEmpty() && open->sourcePath() == canonical) {
            open->markActive();
            showIfVisible(workbooks, *open);
            return open;
        }
    }
    // The name check runs after the path check, so reopening the same file returns it rather than
    // failing on its name; names compare case-insensitively, e.g. Data.xlsx clashes with
    // DATA.XLSX.
    for (const auto& open : documents) {
        if (open->name().compare(QFileInfo(path).fileName(), Qt::CaseInsensitive) == 0)
            throw excel::AutomationError(
                QStringLiteral("Es ist bereits eine Arbeitsmappe mit dem Namen \"%1\" geöffnet.")
                    .arg(open->name()));
    }

    // The copy is capped at the session's maximum file size and supplies the bytes to check, a
    // path to load and a folder that owns it.
    PrivateCopy copy = makePrivateCopy(path, session.options().maxFileBytes);
    // The reader checks first: an encrypted, truncated or foreign file never reaches LibreOffice.
    std::optional<xlsfile::WorkbookFile> file;
    try {
        // Reader errors keep their message but reach the caller as AutomationError.
        file = xlsfile::readWorkbookFile(copy.bytes);
    } catch (const xlsfile::XlsFileError& e) {
        throw excel::AutomationError(e.message());
    }
    // The bytes are not needed once parsed; LibreOffice loads from the copy's path.
    copy.bytes.clear();

    const QString fileName = QFileInfo(path).fileName();
    // The filter is fixed by the format the reader found, and the refusing handler answers any
    // dialog during the load.
    const Reference<css::task::XInteractionHandler> refuse = new RefusingInteractionHandler;
    const Reference<css::frame::XModel> model =
        load(session, fileUrl(copy.path),
             sequenceOf(
                 {property("Hidden", Any(true)),
                  property("MacroExecutionMode", Any(css::document::MacroExecMode::NEVER_EXECUTE)),
                  property("UpdateDocMode", Any(css::document::UpdateDocMode::NO_UPDATE)),
                  property("FilterName", Any(filterName(file->format))),
                  property("InteractionHandler", Any(refuse))}));
    // Every failure that load turns into a null model reaches the caller as one German
    // AutomationError naming the file.
    if (!model.is()) {
        throw excel::AutomationError(
            QStringLiteral("LibreOffice konnte die Arbeitsmappe \"%1\" nicht öffnen.")
                .arg(fileName));
    }
    // The copy's folder moves into the Document, which keeps it until close; the grid follows the
    // file's format.
    auto document = std::make_shared<Document>(session.shared_from_this(), model, fileName,
                                               std::move(copy.folder), std::move(file->facts),
                                               gridOf(file->format, model));
    // The canonical path is what a later open of the same file compares against.
    document->setSourcePath(canonical);
    session.countWorkbookOpened();
    workbooks.add(document);
    showIfVisible(workbooks, *document);
    return document;
}

std::shared_ptr<Document> addWorkbook(Session& session, OpenWorkbooks& workbooks) {
    // The scalc factory URL gives an empty spreadsheet, loaded hidden, with no copy folder and no
    // file facts to carry.
    const Reference<css::frame::XModel> model =
        load(session, "private:factory/scalc", sequenceOf({property("Hidden", Any(true))}));
    if (!model.is())
        throw excel::AutomationError(
            QStringLiteral("LibreOffice konnte keine neue Arbeitsmappe anlegen."));
    // A new workbook has the grid of an .xls, as in the Excel whose object model is served.
    auto document =
        std::make_shared<Document>(session.shared_from_this(), model,
                                   QStringLiteral("Mappe%1").arg(workbooks.nextBlankNumber()),
                                   nullptr, std::nullopt, excel::kXlsGrid);
    // A blank workbook gets no source path, so opening a file never matches it by path, only by
    // name.
    session.countWorkbookOpened();
    workbooks.add(document);
    showIfVisible(workbooks, *document);
    return document;
}

} // namespace lo
