#include "CellWalk.h"

#include "AutomationError.h"
#include "CellWalkProgress.h"
#include "LocateContext.h"
#include "ReportContext.h"
#include "ReportList.h"

using excel::Variant;

UsedBlock usedBlockOf(const Variant& sheet) {
    UsedBlock block;
    block.columns = sheet.get("UsedRange").get("Columns").get("Count").toInt();
    block.rows = sheet.get("UsedRange").get("Rows").get("Count").toInt();
    block.firstRow = sheet.get("UsedRange").get("Row").toInt();
    block.firstColumn = sheet.get("UsedRange").get("Column").toInt();
    return block;
}

void walkUsedCells(
    ReportContext& ctx, CellWalkProgress& progress, UsedBlock (*usedBlock)(const Variant& sheet),
    const std::function<void(const Variant& cell, const QString& sheetName)>& visit) {
    const Variant app = ctx.application();
    const int sheets = app.get("ActiveWorkbook").get("Sheets").get("Count").toInt();
    for (int i = 1; i <= sheets; ++i) {
        const Variant sheet = app.get("ActiveWorkbook").get("Sheets").call("Item", {i});
        const QString sheetName = sheet.get("Name").toString();
        UsedBlock block;
        try {
            block = usedBlock(sheet);
        } catch (const excel::AutomationError&) {
            // No cells to visit.
        }
        for (int r = block.firstRow; r < block.firstRow + block.rows; ++r) {
            for (int c = block.firstColumn; c < block.firstColumn + block.columns; ++c) {
                visit(sheet.get("Cells").call("Item", {r, c}), sheetName);
                progress.cellDone();
            }
        }
    }
}

qint64 cellsToVisit(const Variant& application) {
    int sheets = 0;
    try {
        sheets = application.get("ActiveWorkbook").get("Sheets").get("Count").toInt();
    } catch (const excel::AutomationError&) {
        return 0;
    }
    qint64 cells = 0;
    for (int i = 1; i <= sheets; ++i) {
        try {
            const Variant sheet = application.get("ActiveWorkbook").get("Sheets").call("Item", {i});
            const Variant used = sheet.get("UsedRange");
            cells += qint64(used.get("Rows").get("Count").toInt()) *
                     used.get("Columns").get("Count").toInt();
        } catch (const excel::AutomationError&) {
            // No cells, as on a chart sheet.
        }
    }
    return cells;
}

void locateListedCell(LocateContext& ctx, const ReportList& list, int selectedRow, int sheetColumn,
                      int addressColumn) {
    if (!ctx.excelInit() || ctx.workbookState() != enShown)
        return;
    if (selectedRow < 0 || selectedRow >= list.rows())
        return;
    const QString sheetName = list.text(selectedRow, sheetColumn);
    const QString address = list.text(selectedRow, addressColumn);
    if (sheetName.isEmpty() || address.isEmpty())
        return;
    if (!ctx.activateSheet(sheetName))
        return;
    const Variant range = ctx.application()
                              .get("ActiveWorkbook")
                              .get("ActiveSheet")
                              .call("Range", {address, Variant::missing()});
    if (range.isEmpty() || range.isNull() || range.isNothing())
        return;
    range.call("Select");
    const int top = range.get("Top").toInt();
    const int left = range.get("Left").toInt();
    const int width = range.get("Width").toInt();
    const int height = range.get("Height").toInt();
    ctx.highlightArea(top, left, width, height);
}
