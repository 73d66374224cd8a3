#pragma once

#include "CellArea.h"
#include "FormulaText.h"
#include "Uno.h"
#include "XlsFacts.h"

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <vector>

namespace lo {

class Session;

// What the cell caches read of their workbook: the engine, the remote document and its sheets,
// the file's facts and the two formula translations. The caches see nothing else of it.
class CellSource {
public:
    virtual Session& session() const = 0;
    virtual const Reference<css::frame::XModel>& model() const = 0;
    virtual Reference<css::sheet::XSpreadsheet> sheet(int index) const = 0; // 0-based
    virtual QString sheetName(int index) const = 0;
    // How far the workbook's sheets reach, by its file format.
    virtual excel::Grid grid() const = 0;
    virtual const xlsfile::XlsFacts* facts() const = 0;
    // The file's facts for the sheet of that name, or nullptr.
    virtual const xlsfile::SheetFact* sheetFact(const QString& name) const = 0;
    virtual FormulaText& formulaText() = 0;
    // Excel-syntax formulas of a block, row-major.
    virtual std::vector<QString> excelFormulas(int sheet, const excel::CellArea& block) = 0;

protected:
    ~CellSource() = default;
};

} // namespace lo
