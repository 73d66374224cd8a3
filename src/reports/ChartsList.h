#pragma once

#include "ReportList.h"

#include <vector>

class ReportContext;

// The charts list: one row per chart sheet.
namespace ChartsCol {
constexpr int CodeName = 0, ChartTitel = 1, ChartTyp = 2, SheetName = 3, Formeln = 4;
}

std::vector<ReportList::Column> chartsColumns();
// 0 "nach Code-Name", 1 "nach Typ + Titel" (which orders by sheet name, then title); any other
// order leaves the rows as they stand.
ReportList::SortKey chartsSortKey(int order);

// Appends a row per chart sheet of the active workbook (charts embedded in worksheets are not
// listed), with the series formulas joined by " ; ". Only the sheet name's read is guarded; any
// other failing read ends the report (AutomationError), keeping the rows and the cells so far.
void getChartsInfos(ReportContext& ctx, ReportList& list);
