#include "FormelnList.h"

#include "AutomationError.h"
#include "CellWalk.h"
#include "CellWalkProgress.h"
#include "LocateContext.h"
#include "ReportContext.h"
#include "SortKeys.h"

using excel::Variant;

namespace {

// One cell: nothing unless its formula text begins with "="; a row appended stays with what it
// has when a later read fails.
void listFormula(const Variant& cell, const QString& sheetName, ReportList& list,
                 CellWalkProgress& progress) {
    if (cell.get("Formula").isEmpty())
        return;
    const QString formula = cell.get("Formula").toString();
    if (!formula.startsWith(QLatin1Char('=')))
        return;
    QString address;
    try {
        address = cell.get("Address").toString();
    } catch (const excel::AutomationError&) {
        // The address stays empty.
    }
    progress.step();
    const int row = list.appendRow({sheetName, address, formula});
    QString error;
    try {
        if (cell.get("Value").isError())
            error = cell.get("Text").toString();
    } catch (const excel::AutomationError&) {
        // No error text.
    }
    list.setText(row, FormelnCol::Error, error);
}

} // namespace

std::vector<ReportList::Column> formelnColumns() {
    return {{QStringLiteral("Sheet-Name"), 80},
            {QStringLiteral("Adresse"), 80},
            {QStringLiteral("Formel"), 260},
            {QStringLiteral("Error"), 100}};
}

ReportList::SortKey formelnSortKey(int order) {
    switch (order) {
    case 0:
        return joinedTextKey({FormelnCol::SheetName, FormelnCol::Adresse});
    case 1:
        return joinedTextKey({FormelnCol::Formel});
    default:
        return {};
    }
}

void getFormelnInfos(ReportContext& ctx, ReportList& list, CellWalkProgress& progress) {
    walkUsedCells(ctx, progress, usedBlockOf, [&](const Variant& cell, const QString& sheetName) {
        try {
            listFormula(cell, sheetName, list, progress);
        } catch (const excel::AutomationError&) {
            // The cell is skipped.
        }
    });
}

void locateFormeln(LocateContext& ctx, const ReportList& list, int selectedRow) {
    locateListedCell(ctx, list, selectedRow, FormelnCol::SheetName, FormelnCol::Adresse);
}

std::optional<QString> formulaToParse(const LocateContext& ctx, const ReportList& list,
                                      int selectedRow, int column) {
    if (!ctx.excelInit() || (ctx.workbookState() != enLoaded && ctx.workbookState() != enShown))
        return std::nullopt;
    if (selectedRow < 0 || selectedRow >= list.rows())
        return std::nullopt;
    return list.text(selectedRow, column);
}
