#pragma once

#include <QString>

class ProgressDisplay;
class WorkbookCommands;

// How one workbook's inventory went: why it failed (empty when it did not), and whether that was
// because no engine could be started at all.
struct WorkbookOutcome {
    QString error;
    bool noEngine = false;
};

// One file through the window's open command (general report, names, charts, VBA, shapes,
// controls) and every cell-walk list, on the engine ExcelHandler is set up with; the workbook is
// closed again whatever happened. The engine of an earlier file that died or is worn is replaced
// first. The protocol and the lists of commands hold what was read; a failure says why in German.
WorkbookOutcome inventoryOf(WorkbookCommands& commands, ProgressDisplay& progress,
                            const QString& path);

// The same for a second workbook beside the one loaded from loadedPath, on the running engine
// (never replaced: the loaded workbook would go with it). The engine's windows stay hidden
// meanwhile; afterwards the loaded workbook is the active one again, shown as before and
// otherwise untouched. commands must be others than the loaded workbook's.
WorkbookOutcome inventoryBeside(WorkbookCommands& commands, ProgressDisplay& progress,
                                const QString& path, const QString& loadedPath);
