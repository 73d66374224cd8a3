/*
 * Runs the inventory command over the files in argument order on one engine. Each file is
 * inventoried through inventoryOf and then either streamed as JSON to out, written as CSV files
 * under a unique base name, or added to an XLSX writer that is finished after the engine quits.
 * The exit status collects failures as the loop goes. The interrupt flag is checked before each
 * file and right after it, so a file cut short is dropped whole.
 */
#include "InventoryRun.h"

#include "CommandLineHost.h"
#include "ExcelHandler.h"
#include "ExitStatus.h"
#include "InterruptibleProgress.h"
#include "InterruptSignals.h"
#include "InventoryExport.h"
#include "OutputFile.h"
#include "TerminalProgressDisplay.h"
#include "WorkbookCommands.h"
#include "WorkbookInventory.h"
#include "XlsxExport.h"

#include <optional>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QSet>

namespace {

// The file's name without its last suffix, made unique within the run.
QString csvBase(const QString& file, QSet<QString>& used) {
    // completeBaseName drops only the last suffix, so "a.b.xlsx" gives "a.b". Two files both named
    // "a.xlsx" in different folders give "a" and "a-2". A name like ".xlsx" has an empty base and
    // becomes "Mappe".
    QString base = QFileInfo(file).completeBaseName();
    if (base.isEmpty())
        base = QStringLiteral("Mappe");
    QString candidate = base;
    for (int n = 2; used.contains(candidate); ++n)
        candidate = base + QStringLiteral("-%1").arg(n);
    used.insert(candidate);
    return candidate;
}

void say(QIODevice& err, const QString& text) {
    err.write(QStringLiteral("mappenlupe: %1\n").arg(text).toUtf8());
}

} // namespace

int runInventory(const QStringList& files, const InventoryOutput& output, QIODevice& out,
                 QIODevice& err, TerminalProgressDisplay& progress) {
    const QString& csvFolder = output.csvFolder;
    // An XLSX file wins over a CSV folder: the loop's xlsx branch comes first, so no CSV is
    // written, although the folder is still created.
    const bool json = csvFolder.isEmpty() && output.xlsxFile.isEmpty();
    if (!csvFolder.isEmpty() && !makeFolder(csvFolder)) {
        say(err, QStringLiteral("Der Ordner „%1“ konnte nicht angelegt werden.")
                     .arg(QDir::toNativeSeparators(csvFolder)));
        return kExitUsage;
    }

    // The host and the commands share this progress wrapper, so long engine work under inventoryOf
    // runs through it.
    InterruptibleProgress interruptible(progress);
    CommandLineHost host(interruptible);
    WorkbookCommands commands(host);
    if (!commands.connectExcel()) {
        if (InterruptSignals::received())
            return InterruptSignals::exitStatus();
        say(err, QStringLiteral("Die Tabellenkalkulation konnte nicht gestartet werden: ") +
                     ExcelHandler::LastConnectError());
        return kExitNoEngine;
    }
    for (const QString& notice : ExcelHandler::EngineNotices())
        say(err, notice);

    // Absolute paths are computed once, index-aligned with files, and handed to every writer as
    // well as to inventoryOf.
    QStringList keep;
    for (const QString& file : files)
        keep << QFileInfo(file).absoluteFilePath();

    // The array form depends on how many files were given, not on how many end up written.
    const bool array = files.size() > 1;
    if (array && json)
        out.write("[\n");
    // Its scratch folder only when asked for: a killed run would leave it behind.
    std::optional<XlsxInventoryWriter> xlsx;
    if (!output.xlsxFile.isEmpty())
        xlsx.emplace(array);
    int status = kExitOk;
    int written = 0;
    QSet<QString> bases;
    for (qsizetype i = 0; i < files.size() && !InterruptSignals::received(); ++i) {
        const QString& file = files[i];
        progress.setPrefix(array ? QStringLiteral("[%1/%2] %3")
                                       .arg(i + 1)
                                       .arg(files.size())
                                       .arg(QFileInfo(file).fileName())
                                 : QString());
        // A file that failed still produces an element carrying its error, so the JSON keeps one
        // element per finished file.
        const WorkbookOutcome outcome = inventoryOf(commands, interruptible, keep[i]);
        // A workbook cut short by a signal is left out: what is written stays whole.
        if (InterruptSignals::received())
            break;
        if (!outcome.error.isEmpty()) {
            say(err, file + QStringLiteral(": ") + outcome.error);
            // A lost engine sets its status outright, replacing any earlier one; other failures
            // keep whichever status is higher.
            status = outcome.noEngine ? kExitNoEngine : qMax(status, int(kExitFileFailed));
        }

        const Inventory inventory{file, outcome.error, commands.protocol().lines(),
                                  commands.lists()};
        if (xlsx) {
            xlsx->add(inventory);
            continue;
        }
        if (json) {
            // written counts elements, so the separator goes before every element but the first.
            if (written++ > 0)
                out.write(",\n");
            out.write(inventoryJson(inventory, array ? 2 : 0));
            if (!array)
                out.write("\n");
            continue;
        }
        QString failure;
        if (!writeCsvFiles(inventory, csvFolder, csvBase(file, bases), keep, &failure,
                           output.forExcel ? CsvDialect::GermanExcel : CsvDialect::Rfc4180)) {
            say(err, failure);
            status = qMax(status, int(kExitFileFailed));
        }
    }
    if (array && json)
        out.write(written > 0 ? "\n]\n" : "]\n");
    // The engine is quit before the workbook is finished, and finishing is skipped after a signal,
    // so no partial XLSX file is written.
    commands.quitExcel();
    QString failure;
    if (xlsx && !InterruptSignals::received() && !xlsx->finish(output.xlsxFile, keep, &failure)) {
        say(err, failure);
        status = qMax(status, int(kExitFileFailed));
    }
    return InterruptSignals::received() ? InterruptSignals::exitStatus() : status;
}
