#pragma once

#include "CellSource.h"
#include "ControlScripts.h"
#include "DrawingKinds.h"
#include "FormulaText.h"
#include "SheetCells.h"
#include "Uno.h"
#include "XlsFacts.h"

#include <atomic>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/util/XProtectable.hpp>
#include <map>
#include <memory>
#include <ooo/vba/excel/XRange.hpp>
#include <optional>
#include <QTemporaryDir>

namespace lo {

class Session;

// One workbook open in the engine: the remote document, what the file itself says
// (xlsfile::XlsFacts), the private copy it was loaded from, the per-sheet cell caches and the
// in-memory additions to its VBA project. It knows its engine but not the other workbooks.
class Document final : public CellSource {
public:
    Document(const std::shared_ptr<Session>& session, Reference<css::frame::XModel> model,
             QString name, std::unique_ptr<QTemporaryDir> copyFolder,
             std::optional<xlsfile::XlsFacts> facts, excel::Grid grid);
    ~Document();

    // Raises EngineLostError once the engine is gone.
    Session& session() const override;
    const QString& name() const { return m_name; }
    // The canonical path of the file it was opened from; empty for a blank workbook.
    const QString& sourcePath() const { return m_sourcePath; }
    void setSourcePath(const QString& path) { m_sourcePath = path; }
    const Reference<css::frame::XModel>& model() const override;
    bool isOpen() const { return m_model.is(); }
    Reference<css::sheet::XSpreadsheetDocument> spreadsheet() const;

    int sheetCount() const;
    Reference<css::sheet::XSpreadsheet> sheet(int index) const override; // 0-based
    QString sheetName(int index) const override;
    int sheetIndex(const QString& name) const; // exact name; -1 when there is none
    // The named ranges of the workbook (sheet -1) or of one sheet, kept while nothing changes:
    // a names list asks for them once per name.
    Reference<css::container::XNameAccess> namedRanges(int sheet) const;
    // The sheet's protection, kept alike: reports unprotect a sheet once per item.
    Reference<css::util::XProtectable> protection(int sheet) const;
    excel::Grid grid() const override { return m_grid; }

    const xlsfile::XlsFacts* facts() const override { return m_facts ? &*m_facts : nullptr; }
    // The file's facts for the sheet of that name, or nullptr (blank workbook, sheet not in file).
    const xlsfile::SheetFact* sheetFact(const QString& name) const override;
    xlsfile::SheetKind sheetKind(int index) const;
    // A very hidden sheet made visible or hidden through the engine forgets the file's state.
    bool isVeryHidden(const QString& sheetName) const;
    void setVeryHidden(const QString& sheetName, bool veryHidden);

    FormulaText& formulaText() override;
    // The cells of a worksheet, served from the cache unless the engine runs without it.
    SheetCells& cells(int sheet);
    // Excel-syntax formulas of a block through LibreOffice's VBA Range.Formula, row-major.
    std::vector<QString> excelFormulas(int sheet, const excel::CellArea& block) override;
    Reference<css::drawing::XDrawPage> drawPage(int sheet) const;
    // The Excel kinds of the sheet's shapes; read again when the number of shapes changed.
    const SheetDrawings& drawings(int sheet);
    // The macros of the sheet's form controls; read again after any change.
    const ControlScripts& controlScripts(int sheet);
    // Excel's Hyperlinks.Count: cells of the sheet that hold a link.
    int hyperlinkCount(int sheet);

    // References that AddFromGuid added; never written to the file.
    std::vector<xlsfile::ReferenceFact>& addedReferences() { return m_addedReferences; }

    // Makes it the active workbook (Activate, or just opened or added).
    void markActive();
    // Rises with each markActive of any workbook: the highest is the active one.
    quint64 activation() const { return m_activation; }

    // Closes without saving; isOpen is false afterwards.
    void close();
    // Drops every remote reference (the engine is going).
    void release();

private:
    void dropCachesIfModified();
    void stepBackToUnmodified() const;
    // The sheets' remote objects and names in tab order, read again after any change: the
    // reports ask for them once per item.
    struct SheetList {
        std::vector<Reference<css::sheet::XSpreadsheet>> sheets;
        std::vector<QString> names;
        // Filled on first use; index 0 the workbook's, then one per sheet.
        std::vector<Reference<css::container::XNameAccess>> namedRanges;
        std::vector<Reference<css::util::XProtectable>> protections;
    };
    const SheetList& sheetList() const;

    std::weak_ptr<Session> m_session;
    Reference<css::frame::XModel> m_model;
    QString m_name;
    QString m_sourcePath;
    std::unique_ptr<QTemporaryDir> m_copyFolder;
    std::optional<xlsfile::XlsFacts> m_facts;
    excel::Grid m_grid;
    std::map<QString, bool> m_veryHidden; // overrides of the file's state, by sheet name
    std::unique_ptr<FormulaText> m_formulaText;
    std::map<int, std::unique_ptr<SheetCells>> m_cells;
    std::map<int, SheetDrawings> m_drawings;
    std::map<int, ControlScripts> m_controlScripts;
    Reference<css::uno::XInterface> m_vbaGlobals;
    std::shared_ptr<std::atomic<bool>> m_modified = std::make_shared<std::atomic<bool>>(false);
    mutable std::optional<SheetList> m_sheetList;
    std::shared_ptr<std::atomic<bool>> m_sheetsModified =
        std::make_shared<std::atomic<bool>>(false);
    Reference<css::uno::XInterface> m_modifyListener;
    std::vector<xlsfile::ReferenceFact> m_addedReferences;
    quint64 m_activation = 0;
};

} // namespace lo
