#pragma once

#include "ReportList.h"

#include <vector>

// The formulas list: one row per cell formula.
namespace FormelnCol {
constexpr int SheetName = 0, Adresse = 1, Formel = 2, Error = 3;
}

std::vector<ReportList::Column> formelnColumns();
// 0 "nach Sheet-Name + Adresse", 1 "nach Formeln"; with any other order all rows compare equal
// and stay as they stand.
ReportList::SortKey formelnSortKey(int order);
