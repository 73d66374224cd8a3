#pragma once

#include "ReportList.h"

#include <vector>

class LocateContext;
class ReportContext;

// The shapes list: one row per shape on a sheet.
namespace ShapesCol {
constexpr int Name = 0, SheetName = 1, Left = 2, Top = 3, Width = 4, Height = 5;
}

std::vector<ReportList::Column> shapesColumns();
// 0 "nach Name", 1 "nach Sheet + Name"; any other order leaves the rows as they stand.
ReportList::SortKey shapesSortKey(int order);

// Appends a row per shape of every sheet, in sheet order and shape order, with its position and
// size in whole points (halves to even). Nothing is guarded: a failing read ends the report
// (AutomationError), keeping the rows so far and what the current row had.
void getShapesInfos(ReportContext& ctx, ReportList& list);

// The double click: selects the first shape of the row's name (exact, case-sensitive) on the
// row's sheet and frames the rectangle of the row's numbers on screen. Does nothing unless the
// workbook is shown and the row (-1: none) has a sheet and all four numbers.
void locateShapes(LocateContext& ctx, const ReportList& list, int selectedRow);
