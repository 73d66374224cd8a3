#pragma once

#include "ReportList.h"

#include <vector>

// The shapes list: one row per shape on a sheet.
namespace ShapesCol {
constexpr int Name = 0, SheetName = 1, Left = 2, Top = 3, Width = 4, Height = 5;
}

std::vector<ReportList::Column> shapesColumns();
// 0 "nach Name", 1 "nach Sheet + Name"; any other order leaves the rows as they stand.
ReportList::SortKey shapesSortKey(int order);
