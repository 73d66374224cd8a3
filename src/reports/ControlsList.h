#pragma once

#include "ReportList.h"

#include <vector>

class LocateContext;
class ReportContext;

// The controls list: one row per form control on a sheet.
namespace ControlsCol {
constexpr int SheetName = 0, Adresse = 1, Art = 2, Caption = 3, OnAction = 4, Left = 5, Top = 6,
              Width = 7, Height = 8;
}

std::vector<ReportList::Column> controlsColumns();
// 0 "nach Sheet-Name + Adresse", 1 "nach Art + Sheet-Name + Adresse"; any other order leaves the
// rows as they stand.
ReportList::SortKey controlsSortKey(int order);

// Appends one row per form control of the active workbook, sheet by sheet, and on each sheet
// kind by kind (buttons, check boxes, drop-downs, list boxes, spinners, labels, text boxes), one
// progress step each. A failing read ends only the walk of that kind on that sheet; a failing
// read of the sheets themselves ends the report and reaches the caller.
void getControlsInfos(ReportContext& ctx, ReportList& list);

// Double click on a row (-1: none selected): in the shown state, activates the row's sheet,
// selects the first control of the row's kind with the row's Top, Left, Width and Height, and
// frames it on the screen.
void locateControls(LocateContext& ctx, const ReportList& list, int selectedRow);
