#pragma once

#include "ReportList.h"

#include <vector>

class LocateContext;
class ReportContext;

// The names list: one row per defined name of the workbook.
namespace NamenCol {
constexpr int Name = 0, Typ = 1, Anzahl = 2, SheetName = 3, Adresse = 4;
}

std::vector<ReportList::Column> namenColumns();
// 0 "nach Name", 1 "nach Anzahl" (as numbers), 2 "nach Sheet + Name" (which joins the name first,
// then the sheet); any other order leaves the rows as they stand.
ReportList::SortKey namenSortKey(int order);

// Appends a row per defined name of the active workbook. Before a named range is read, its sheet
// is unprotected with the page password, and stays so. A name whose range cannot be read is still
// listed; a failing read of the collection or of a name's Name or MacroType ends the report
// (AutomationError), keeping the rows so far.
void getNamenInfos(ReportContext& ctx, ReportList& list);

// The double click: selects the row's range on its sheet and frames it on screen. Does nothing
// unless the workbook is shown and the row (-1: none) has a sheet and an address.
void locateNamen(LocateContext& ctx, const ReportList& list, int selectedRow);
