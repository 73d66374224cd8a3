#include "CommandLineMain.h"

#include "CommandLine.h"
#include "DiffRun.h"
#include "ExcelHandler.h"
#include "HelpText.h"
#include "InterruptSignals.h"
#include "InventoryRun.h"
#include "NativeFileName.h"
#include "ReportPage.h"
#include "ScanRun.h"
#include "ScanWorker.h"
#include "TerminalProgressDisplay.h"
#include "TokenDump.h"
#ifdef MAPPENLUPE_WITH_LIBREOFFICE
#include "CommandLineEngine.h"
#include "LibreOfficeEngine.h"
#include "OfficeProcess.h"
#include "ProfileSetup.h"
#endif

#include <algorithm>
#include <optional>
#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr qint64 kDefaultTimeout = 600;

// scan hands its database to its workers here, not on their command lines: a password in a
// PostgreSQL URL stays out of the process list.
constexpr char kWorkerDatabase[] = "MAPPENLUPE_SCAN_DATABASE";

scan::DatabaseTarget databaseOf(const QString& database) {
    QString error;
    return scan::parseDatabaseTarget(database, &error).value_or(scan::DatabaseTarget{});
}

// The reader checked it already.
scan::DatabaseTarget databaseOf(const CommandLine& commandLine) {
    return databaseOf(commandLine.database);
}

scan::DatabaseTarget workerDatabaseOf(const CommandLine& commandLine) {
    const QString handed = qEnvironmentVariable(kWorkerDatabase);
    QString error;
    if (!handed.isEmpty() && scan::parseDatabaseTarget(handed, &error))
        return databaseOf(handed);
    return databaseOf(commandLine);
}

// A worker gets the scan's database, timeout and engine limits.
scan::ScanSettings scanSettings(const CommandLine& commandLine) {
    scan::ScanSettings settings;
    settings.database = databaseOf(commandLine);
    settings.paths = commandLine.files;
    settings.jobs = int(commandLine.jobs.value_or(std::max(1, QThread::idealThreadCount())));
    settings.timeoutSeconds = int(commandLine.timeoutSeconds.value_or(kDefaultTimeout));
    if (commandLine.maxFileMegabytes)
        settings.maxFileBytes = *commandLine.maxFileMegabytes * 1024 * 1024;
    settings.quickOnly = commandLine.quickOnly;
    settings.withoutNames = commandLine.withoutNames;
    settings.workerProgram = QCoreApplication::applicationFilePath();
    settings.workerArguments =
        QStringList{QStringLiteral("scan-worker"), QStringLiteral("--timeout"),
                    QString::number(settings.timeoutSeconds)};
    qputenv(kWorkerDatabase, commandLine.database.toUtf8());
    const std::pair<const char*, std::optional<qint64>> limits[] = {
        {"--max-size", commandLine.maxFileMegabytes},
        {"--engine-memory", commandLine.engineMemoryMegabytes},
        {"--recycle-after", commandLine.recycleAfterWorkbooks},
        {"--recycle-above", commandLine.recycleAboveMegabytes},
    };
    for (const auto& [name, value] : limits) {
        if (value)
            settings.workerArguments << QLatin1String(name) << QString::number(*value);
    }
    return settings;
}

// The release of the LibreOffice the engine would start; empty when there is none.
QString engineRelease() {
#ifdef MAPPENLUPE_WITH_LIBREOFFICE
    return lo::installedRelease(excel::LibreOfficeEngineFactory().options().program);
#else
    return {};
#endif
}

} // namespace

int runCommandLine(const CommandLine& commandLine, QIODevice& in, QIODevice& out, QIODevice& err,
                   QIODevice* progressOutput) {
    switch (commandLine.mode) {
    case CommandLine::Mode::Help:
        out.write(helpText().toUtf8());
        return kExitOk;
    case CommandLine::Mode::Version:
        out.write(versionText(engineRelease()).toUtf8());
        return kExitOk;
    case CommandLine::Mode::Tokens:
        return runTokens(commandLine, in, out, err);
    case CommandLine::Mode::Inventory: {
        TerminalProgressDisplay progress(progressOutput);
        InventoryOutput output(commandLine.csvFolder);
        output.forExcel = commandLine.csvForExcel;
        output.xlsxFile = commandLine.xlsxFile;
        return runInventory(commandLine.files, output, out, err, progress);
    }
    case CommandLine::Mode::Scan:
        return scan::runScan(scanSettings(commandLine), err, progressOutput);
    case CommandLine::Mode::ScanWorker:
        return scan::runScanWorker(workerDatabaseOf(commandLine),
                                   int(commandLine.timeoutSeconds.value_or(kDefaultTimeout)), in,
                                   out, err);
    case CommandLine::Mode::Report:
        return scan::runReport(databaseOf(commandLine), commandLine.htmlFile, err);
    case CommandLine::Mode::Diff: {
        TerminalProgressDisplay progress(progressOutput);
        return runDiff(commandLine.files[0], commandLine.files[1],
                       {commandLine.json, commandLine.formatApart}, out, err, progress);
    }
    case CommandLine::Mode::Window:
    case CommandLine::Mode::Invalid:
        break;
    }
    err.write(QStringLiteral("mappenlupe: %1\n").arg(commandLine.error).toUtf8());
    return kExitUsage;
}

int runCommandLine(const CommandLine& commandLine) {
    // On the descriptors, past C's buffers: each file's element leaves as soon as it is done.
    QFile in;
    QFile out;
    QFile err;
    // A closed standard input reads as empty.
    in.open(STDIN_FILENO, QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (!out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        !err.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return kExitUsage;
    const bool terminal = isatty(STDERR_FILENO) == 1;
    return runCommandLine(commandLine, in, out, err, terminal ? &err : nullptr);
}

QStringList programArguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << excel::decodeFileName(QByteArray(argv[i]));
    return arguments;
}

namespace {

// Ends the engines at once, from a signal handler; none without LibreOffice.
void (*const kEndEnginesAtOnce)() =
#ifdef MAPPENLUPE_WITH_LIBREOFFICE
    lo::OfficeProcess::killAllSpawned;
#else
    nullptr;
#endif

// The commands that may open workbooks (diff does for a side that is no inventory JSON).
bool needsEngine(const CommandLine& commandLine) {
    return commandLine.mode == CommandLine::Mode::Inventory ||
           commandLine.mode == CommandLine::Mode::Diff;
}

} // namespace

int runWithoutWindow(int argc, char* argv[], const CommandLine& commandLine) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mappenlupe"));
    const bool engineCommand = needsEngine(commandLine);
    const bool worker = commandLine.mode == CommandLine::Mode::ScanWorker;
#ifdef MAPPENLUPE_WITH_LIBREOFFICE
    std::optional<CommandLineEngine> engine;
    if (engineCommand || worker) {
        engine.emplace(
            commandLine,
            engineCommand
                ? QStringLiteral("lo-profile-cli")
                : QStringLiteral("lo-profile-scan-%1").arg(commandLine.workerSlot.value_or(0)));
        ExcelHandler::SetEngineFactory(engine->factory());
    }
#endif
    // Commands that leave something to clean up end at a signal in their own time; the others
    // end as the signal says.
    std::optional<InterruptSignals> interrupts;
    if (engineCommand || worker)
        interrupts.emplace(kEndEnginesAtOnce);
    else if (commandLine.mode == CommandLine::Mode::Scan)
        interrupts.emplace();
    const int status = runCommandLine(commandLine);
    ExcelHandler::SetEngineFactory(nullptr);
    return status;
}
