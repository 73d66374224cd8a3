#pragma once

#include "ReportList.h"

#include <vector>

class CellWalkProgress;
class LocateContext;
class ReportContext;

// The validations list: one row per cell with a data validation.
namespace ValidationenCol {
constexpr int SheetName = 0, Adresse = 1, Validationstyp = 2, Validationsref = 3, Format = 4;
}

std::vector<ReportList::Column> validationenColumns();
// 0 "nach Sheet-Name + Adresse", 1 "nach Validationstyp + Ref."; any other order leaves the rows
// as they stand.
ReportList::SortKey validationenSortKey(int order);

// The name of a validation type number ("ValidateInputOnly" for 0 ... "ValidateCustom" for 7);
// empty for any other number.
QString validationTypeName(int type);

// Appends a row for each cell of each sheet's used range that carries a validation of a known
// type: sheet, address, type name, the validation's formulas, the cell's number format. Sheet by
// sheet, row by row, left to right; one progress step after each row.
void getValidationenInfos(ReportContext& ctx, ReportList& list, CellWalkProgress& progress);

// The double click: shows the row's cell in the engine and frames it.
void locateValidationen(LocateContext& ctx, const ReportList& list, int selectedRow);
