#pragma once

#include "ReportList.h"

#include <optional>
#include <vector>

class CellWalkProgress;
class LocateContext;
class ReportContext;

// The formulas list: one row per cell formula.
namespace FormelnCol {
constexpr int SheetName = 0, Adresse = 1, Formel = 2, Error = 3;
}

std::vector<ReportList::Column> formelnColumns();
// 0 "nach Sheet-Name + Adresse", 1 "nach Formeln"; with any other order all rows compare equal
// and stay as they stand.
ReportList::SortKey formelnSortKey(int order);

// Appends a row for each cell of each sheet's used range whose formula text begins with "=":
// sheet, address, formula, and what the cell shows when its result is an error value. Sheet by
// sheet, row by row, left to right; one progress step before each row.
void getFormelnInfos(ReportContext& ctx, ReportList& list, CellWalkProgress& progress);

// The double click: shows the row's cell in the engine and frames it.
void locateFormeln(LocateContext& ctx, const ReportList& list, int selectedRow);

// What "Parse Formel" (this list's formula column) and "Parse Formeln" (the charts list's series
// formulas) hand to the parser window: the selected row's text in the column, when the engine is
// connected and a workbook loaded or shown; nothing otherwise.
std::optional<QString> formulaToParse(const LocateContext& ctx, const ReportList& list,
                                      int selectedRow, int column);
