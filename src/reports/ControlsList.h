#pragma once

#include "ReportList.h"

#include <vector>

// The controls list: one row per form control on a sheet.
namespace ControlsCol {
constexpr int SheetName = 0, Adresse = 1, Art = 2, Caption = 3, OnAction = 4, Left = 5, Top = 6,
              Width = 7, Height = 8;
}

std::vector<ReportList::Column> controlsColumns();
// 0 "nach Sheet-Name + Adresse", 1 "nach Art + Sheet-Name + Adresse"; any other order leaves the
// rows as they stand.
ReportList::SortKey controlsSortKey(int order);
