#pragma once

#include "ReportList.h"

#include <vector>

class ReportContext;

// The VBA procedures list: one row per procedure of the standard modules.
namespace VBACol {
constexpr int Name = 0, Typ = 1, Modul = 2, CodeBeginn = 3, CodeZeilen = 4;
}

std::vector<ReportList::Column> vbaColumns();
// 0 "nach Name", 1 "nach Typ + Name", 2 "nach Modul + Name"; any other order leaves the rows as
// they stand.
ReportList::SortKey vbaSortKey(int order);

// Makes sure the active workbook's VBA project references the VBA extensibility library (adding
// it when missing), then appends one row per procedure of its standard modules, one progress
// step each. A project the engine cannot read leaves the list empty and says why in the
// protocol; any other failing call ends the report and reaches the caller.
void getVBAInfos(ReportContext& ctx, ReportList& list);
