#pragma once

#include "ReportList.h"

#include <vector>

// The names list: one row per defined name of the workbook.
namespace NamenCol {
constexpr int Name = 0, Typ = 1, Anzahl = 2, SheetName = 3, Adresse = 4;
}

std::vector<ReportList::Column> namenColumns();
// 0 "nach Name", 1 "nach Anzahl" (as numbers), 2 "nach Sheet + Name" (which joins the name first,
// then the sheet); any other order leaves the rows as they stand.
ReportList::SortKey namenSortKey(int order);
