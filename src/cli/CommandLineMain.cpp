#include "CommandLineMain.h"

#include "CommandLine.h"
#include "DiffRun.h"
#include "ExcelHandler.h"
#include "HelpText.h"
#include "InterruptSignals.h"
#include "InventoryRun.h"
#include "NativeFileName.h"
#include "TerminalProgressDisplay.h"
#include "TokenDump.h"
#ifdef MAPPENLUPE_WITH_LIBREOFFICE
#include "CommandLineEngine.h"
#include "OfficeProcess.h"
#endif

#include <optional>
#include <QCoreApplication>
#include <QFile>
#include <stdexcept>
#include <unistd.h>

int runCommandLine(const CommandLine& commandLine, QIODevice& in, QIODevice& out, QIODevice& err,
                   QIODevice* progressOutput) {
    switch (commandLine.mode) {
    case CommandLine::Mode::Help:
        out.write(helpText().toUtf8());
        return kExitOk;
    case CommandLine::Mode::Version:
        out.write(versionText().toUtf8());
        return kExitOk;
    case CommandLine::Mode::Tokens:
        return runTokens(commandLine, in, out, err);
    case CommandLine::Mode::Inventory: {
        TerminalProgressDisplay progress(progressOutput);
        return runInventory(commandLine.files, commandLine.csvFolder, out, err, progress);
    }
    case CommandLine::Mode::Diff: {
        TerminalProgressDisplay progress(progressOutput);
        return runDiff(commandLine.files[0], commandLine.files[1], commandLine.json, out, err,
                       progress);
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
#ifdef MAPPENLUPE_WITH_LIBREOFFICE
    std::optional<CommandLineEngine> engine;
    if (needsEngine(commandLine)) {
        engine.emplace(commandLine);
        ExcelHandler::SetEngineFactory(engine->factory());
    }
#endif
    // Only the commands with an engine have anything to clean up; others end as the signal says.
    std::optional<InterruptSignals> interrupts;
    if (needsEngine(commandLine))
        interrupts.emplace(kEndEnginesAtOnce);
    const int status = runCommandLine(commandLine);
    ExcelHandler::SetEngineFactory(nullptr);
    return status;
}
