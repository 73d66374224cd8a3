#pragma once

#include "ReportList.h"

#include <vector>

// The VBA procedures list: one row per procedure of the standard modules.
namespace VBACol {
constexpr int Name = 0, Typ = 1, Modul = 2, CodeBeginn = 3, CodeZeilen = 4;
}

std::vector<ReportList::Column> vbaColumns();
// 0 "nach Name", 1 "nach Typ + Name", 2 "nach Modul + Name"; any other order leaves the rows as
// they stand.
ReportList::SortKey vbaSortKey(int order);
