#pragma once

#include "Variant.h"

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

    qint64 cells() const { return qint64(rows) * columns; }
};

// Reads UsedRange.Columns.Count, UsedRange.Rows.Count, UsedRange.Row and UsedRange.Column, in
// this order; a failing read raises. The walks visit this block itself: a used range that starts
// below or right of A1 keeps its last rows and columns.
UsedBlock usedBlockOf(const excel::Variant& sheet);

// The cells of all sheets' used ranges of the active workbook, to size a walk's progress. A sheet
// whose used range cannot be read counts none; without a workbook the answer is 0, and the walk
// itself meets that failure where it reads the workbook.
qint64 cellsToVisit(const excel::Variant& application);

// The locate action of a list whose rows name a sheet and a cell address: in state shown, with
// a row selected, activates the sheet, selects the cell and frames it on the screen. Failures
// after the activation reach the caller.
void locateListedCell(ReportContext& ctx, const ReportList& list, int selectedRow, int sheetColumn,
                      int addressColumn);
