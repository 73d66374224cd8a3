#include "WorkbookInventory.h"

#include "AutomationError.h"
#include "CellListRuns.h"
#include "ExcelHandler.h"
#include "ListDescriptions.h"
#include "WorkbookCommands.h"

namespace {

const QString kEngineLost =
    QStringLiteral("Die Verbindung zur Tabellenkalkulation ist abgebrochen; die Arbeitsmappe "
                   "wurde nicht vollständig gelesen.");

// Why the engine was lost, when it said so (out of memory, hung, died).
QString engineLost(const WorkbookCommands& commands) {
    const QString& reason = commands.engineLossReason();
    return reason.isEmpty() ? kEngineLost : kEngineLost + QStringLiteral(" Grund: ") + reason;
}

QString openFailure(const WorkbookCommands& commands) {
    const QString reason = ExcelHandler::LastOpenError();
    if (!reason.isEmpty())
        return reason;
    if (!ExcelHandler::IsExcelAlive())
        return engineLost(commands);
    return QStringLiteral("Die Tabellenkalkulation konnte keine Arbeitsmappe anlegen.");
}

} // namespace

WorkbookOutcome inventoryOf(WorkbookCommands& commands, ProgressDisplay& progress,
                            const QString& path) {
    commands.clearInfos();
    if ((!ExcelHandler::IsExcelAlive() || ExcelHandler::IsExcelWorn()) &&
        !commands.connectExcel()) {
        return {QStringLiteral("Die Tabellenkalkulation konnte nicht neu gestartet werden: ") +
                    ExcelHandler::LastConnectError(),
                true};
    }
    WorkbookOutcome outcome;
    try {
        if (!commands.openFile(path)) {
            outcome.error = openFailure(commands);
        } else if (!commands.run([&commands, &progress] {
                       for (const ListDescription& list : listDescriptions()) {
                           if (list.cellWalk)
                               runCellList(list, commands, progress, commands.lists()[list.id]);
                       }
                   })) {
            outcome.error = engineLost(commands);
        }
    } catch (const excel::AutomationError& e) {
        // What the window's error box would say; the rows read so far stay.
        outcome.error = e.message();
    }
    commands.menuCloseClick();
    return outcome;
}
