#include "CellListRuns.h"

#include "CellWalk.h"
#include "CellWalkProgress.h"
#include "FormelnList.h"
#include "ProgressDisplay.h"
#include "ReportContext.h"
#include "ValidationenList.h"

namespace {

using Walk = void (*)(ReportContext&, ReportList&, CellWalkProgress&);

void runCellList(const QString& title, Walk walk, ReportContext& ctx, ProgressDisplay& display,
                 ReportList& list) {
    CellWalkProgress progress(cellsToVisit(ctx.application()),
                              [&display](int position) { display.setDone(position); });
    display.start(title, QString(), progress.maximum());
    try {
        progress.start();
        list.clear();
        walk(ctx, list, progress);
    } catch (...) {
        display.end();
        throw;
    }
    display.end();
}

} // namespace

void runFormelnList(ReportContext& ctx, ProgressDisplay& display, ReportList& list) {
    runCellList(QStringLiteral("Alle Formeln ermitteln"), getFormelnInfos, ctx, display, list);
}

void runValidationenList(ReportContext& ctx, ProgressDisplay& display, ReportList& list) {
    runCellList(QStringLiteral("Alle Validationen ermitteln"), getValidationenInfos, ctx, display,
                list);
}
