#pragma once

#include "CellArea.h"

#include <optional>
#include <QString>
#include <QStringView>

namespace lo {

// Excel's text of a formula as LibreOffice's API gives it (getFormula, getFormulaArray: English
// names, ";" between arguments, "$Daten.$A$1:$B$3"), for the formulas that read the same in both
// but for their separators and sheet references: cell and range references (with or without a
// sheet), numbers, strings, operators and a fixed list of functions whose names agree. Nothing
// for any other formula (3-D ranges, names, array constants, error literals, spaces, ...), which
// LibreOffice must then print itself. References lie within the workbook's grid, short of its last
// row. Reading a block's formulas this way costs no remote call.
std::optional<QString> excelFormulaFromApi(QStringView formula, const excel::Grid& grid);

} // namespace lo
