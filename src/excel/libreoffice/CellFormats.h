#pragma once

#include "SheetCells.h"
#include "Uno.h"
#include "XlsFacts.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/util/XNumberFormatter.hpp>
#include <map>
#include <unordered_map>

namespace lo {

class FormulaText;

struct NumberFormatInfo {
    sal_Int32 key = 0;
    QString code;         // "General", "0.00", ...
    bool logical = false; // LibreOffice's only trace of a Boolean result
};

// Format codes by LibreOffice's format key, read once per key.
class NumberFormats {
public:
    NumberFormats(const Reference<css::frame::XModel>& model,
                  const Reference<css::uno::XComponentContext>& context);
    const NumberFormatInfo& info(sal_Int32 key);
    // A number as a cell of that format shows it (one remote call).
    QString formatted(sal_Int32 key, double value);

private:
    Reference<css::uno::XComponentContext> m_context;
    Reference<css::util::XNumberFormatsSupplier> m_supplier;
    Reference<css::util::XNumberFormats> m_formats;
    Reference<css::util::XNumberFormatter> m_formatter;
    std::map<sal_Int32, NumberFormatInfo> m_known;
};

// A cell's or range's TableValidation as Excel reports it; nothing when it validates nothing.
std::optional<ValidationData> readValidation(const Reference<css::beans::XPropertySet>& validation,
                                             FormulaText& formulas, int sheet);

// The file's word on single cells, by 1-based row and column: logical and error constants, the
// results Excel saved for formulas, format codes, and the functions LibreOffice lost from a
// formula.
class CellFacts {
public:
    CellFacts(const xlsfile::XlsFacts* file, const xlsfile::SheetFact* sheet);
    const xlsfile::CellFact* find(int row, int column) const;
    // Excel's number format code of the cell's record; empty when the file gives none.
    QString formatCode(int row, int column) const;
    // The functions LibreOffice lost from the cell's formula, in the formula's order; nullptr
    // when it lost none.
    const QStringList* lostFunctions(int row, int column) const;

private:
    std::unordered_map<qint64, xlsfile::CellFact> m_cells;
    std::unordered_map<qint64, int> m_xfs;
    std::unordered_map<qint64, QStringList> m_functions;
    QStringList m_xfFormats;
};

// A formula's result as the file saved it: it holds only while the cell still has a formula.
bool isCachedResult(const xlsfile::CellFact& fact);
// Excel's Formula text of a cell the file calls a constant ("TRUE", "#N/A").
QString constantFormula(const xlsfile::CellFact& fact);
excel::Variant factValue(const xlsfile::CellFact& fact);

} // namespace lo
