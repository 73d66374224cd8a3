#include "CellListRuns.h"

#include "CellWalk.h"
#include "CellWalkProgress.h"
#include "ListDescriptions.h"
#include "ProgressDisplay.h"
#include "ReportContext.h"

void runCellList(const ListDescription& description, ReportContext& ctx, ProgressDisplay& display,
                 ReportList& list) {
    CellWalkProgress progress(cellsToVisit(ctx.application()),
                              [&display](int position) { display.setDone(position); });
    display.start(description.runTitle, QString(), progress.maximum());
    try {
        progress.start();
        list.clear();
        description.cellWalk(ctx, list, progress);
    } catch (...) {
        display.end();
        throw;
    }
    display.end();
}

void runFormelnList(ReportContext& ctx, ProgressDisplay& display, ReportList& list) {
    runCellList(listDescription(ListId::Formeln), ctx, display, list);
}

void runValidationenList(ReportContext& ctx, ProgressDisplay& display, ReportList& list) {
    runCellList(listDescription(ListId::Validationen), ctx, display, list);
}
