#include "WorkbookInventory.h"

#include "AutomationError.h"
#include "CellListRuns.h"
#include "ExcelHandler.h"
#include "ListDescriptions.h"
#include "WorkbookCommands.h"

#include <optional>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using excel::Variant;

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

// Opens the file with the analysis and runs every cell-walk list; the workbook stays open when
// the open went through, also after a failure later on.
WorkbookOutcome readWorkbook(WorkbookCommands& commands, ProgressDisplay& progress,
                             const QString& path) {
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
    return outcome;
}

// The engine holds one workbook of a name, and hands back the loaded one when asked to open its
// file again: such a file is read from a copy of another name.
bool clashes(const QFileInfo& file, const QString& loadedName, const QString& loadedPath) {
    return file.fileName().compare(loadedName, Qt::CaseInsensitive) == 0 ||
           file.canonicalFilePath() == QFileInfo(loadedPath).canonicalFilePath();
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
    const WorkbookOutcome outcome = readWorkbook(commands, progress, path);
    commands.menuCloseClick();
    return outcome;
}

WorkbookOutcome inventoryBeside(WorkbookCommands& commands, ProgressDisplay& progress,
                                const QString& path, const QString& loadedPath) {
    commands.clearInfos();
    if (!ExcelHandler::IsExcelAlive())
        return {engineLost(commands)};
    const Variant application = ExcelHandler::ExcelApplication();
    const Variant loaded = application.get(QStringLiteral("ActiveWorkbook"));
    const QString loadedName = loaded.get(QStringLiteral("Name")).toString();

    const QFileInfo file(path);
    QString opened = path;
    std::optional<QTemporaryDir> copyFolder;
    if (file.isFile() && clashes(file, loadedName, loadedPath)) {
        copyFolder.emplace();
        opened = copyFolder->filePath(file.completeBaseName() + QStringLiteral(" (neu).") +
                                      file.suffix());
        if (!copyFolder->isValid() || !QFile::copy(path, opened))
            return {QStringLiteral("Die Datei „%1“ konnte nicht für den Vergleich kopiert werden.")
                        .arg(file.fileName())};
    }

    // A shown engine would bring the other workbook's window up over the loaded one.
    const bool shown = application.get(QStringLiteral("Visible")).toBool();
    if (shown)
        ExcelHandler::SetExcelVisible(false);
    const WorkbookOutcome outcome = readWorkbook(commands, progress, opened);
    if (!ExcelHandler::IsExcelAlive())
        return outcome.error.isEmpty() ? WorkbookOutcome{engineLost(commands)} : outcome;
    // Only the workbook opened here is closed, never the loaded one.
    if (commands.workbookState() != enNotLoaded &&
        application.get(QStringLiteral("ActiveWorkbook")).get(QStringLiteral("Name")).toString() !=
            loadedName)
        ExcelHandler::CloseWorkbook(false);
    loaded.call(QStringLiteral("Activate"));
    if (shown)
        ExcelHandler::SetExcelVisible(true);
    return outcome;
}
