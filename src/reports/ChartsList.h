#pragma once

#include "ReportList.h"

#include <vector>

// The charts list: one row per chart sheet.
namespace ChartsCol {
constexpr int CodeName = 0, ChartTitel = 1, ChartTyp = 2, SheetName = 3, Formeln = 4;
}

std::vector<ReportList::Column> chartsColumns();
// 0 "nach Code-Name", 1 "nach Typ + Titel" (which orders by sheet name, then title); any other
// order leaves the rows as they stand.
ReportList::SortKey chartsSortKey(int order);
