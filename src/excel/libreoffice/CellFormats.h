#pragma once

#include "SheetCells.h"
#include "Uno.h"
#include "XlsFacts.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <map>
#include <unordered_map>

namespace lo {

class FormulaText;

struct NumberFormatInfo {
    QString code;         // "General", "0.00", ...
    bool logical = false; // LibreOffice's only trace of a Boolean result
};

// Format codes by LibreOffice's format key, read once per key.
class NumberFormats {
public:
    explicit NumberFormats(const Reference<css::frame::XModel>& model);
    const NumberFormatInfo& info(sal_Int32 key);

private:
    Reference<css::util::XNumberFormats> m_formats;
    std::map<sal_Int32, NumberFormatInfo> m_known;
};

// A cell's or range's TableValidation as Excel reports it; nothing when it validates nothing.
std::optional<ValidationData> readValidation(const Reference<css::beans::XPropertySet>& validation,
                                             FormulaText& formulas, int sheet);

// The file's word on single cells (logical and error constants, cached logical and error
// results of formulas), by 1-based row and column.
class CellFacts {
public:
    explicit CellFacts(const xlsfile::SheetFact* sheet);
    const xlsfile::CellFact* find(int row, int column) const;

private:
    std::unordered_map<qint64, xlsfile::CellFact> m_cells;
};

// A formula's result as the file cached it: it holds only while the cell still has a formula.
bool isCachedResult(const xlsfile::CellFact& fact);
// Excel's Formula text of a cell the file calls a constant ("TRUE", "#N/A").
QString constantFormula(const xlsfile::CellFact& fact);
excel::Variant factValue(const xlsfile::CellFact& fact);

} // namespace lo
