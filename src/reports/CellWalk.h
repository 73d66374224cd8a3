#pragma once

#include "Variant.h"

#include <functional>

class CellWalkProgress;
class LocateContext;
class ReportContext;
class ReportList;

// What the formulas and validations lists share: the cells they walk and how a listed cell is
// shown in the engine.

// A sheet's used range as a block of cells, 1-based from A1.
struct UsedBlock {
    int firstRow = 1;
    int firstColumn = 1;
    int rows = 0;
    int columns = 0;
};

// Reads UsedRange.Columns.Count, UsedRange.Rows.Count, UsedRange.Row and UsedRange.Column, in
// this order; a failing read raises. The walks visit this block itself: a used range that starts
// below or right of A1 keeps its last rows and columns.
UsedBlock usedBlockOf(const excel::Variant& sheet);

// Visits every cell of every sheet's used range of the active workbook: sheet by sheet, row by
// row, left to right, each cell got anew by its position on the sheet, and counts it with the
// progress after the visit. The sheet count, a sheet, its name and a cell by its position are
// read unguarded, so that their failure ends the walk. usedBlock reads a sheet's block; when that
// fails, the sheet has no cells to visit (a chart sheet).
void walkUsedCells(
    ReportContext& ctx, CellWalkProgress& progress,
    UsedBlock (*usedBlock)(const excel::Variant& sheet),
    const std::function<void(const excel::Variant& cell, const QString& sheetName)>& visit);

// The cells of all sheets' used ranges of the active workbook, to size a walk's progress. A sheet
// whose used range cannot be read counts none; without a workbook the answer is 0, and the walk
// itself meets that failure where it reads the workbook.
qint64 cellsToVisit(const excel::Variant& application);

// The locate action of a list whose rows name a sheet and a cell address: in state shown, with
// a row selected, activates the sheet, selects the cell and frames it on the screen. Failures
// after the activation reach the caller.
void locateListedCell(LocateContext& ctx, const ReportList& list, int selectedRow, int sheetColumn,
                      int addressColumn);
