#include "CommandLineMain.h"

#include "CommandLine.h"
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
        InventoryOutput output(commandLine.csvFolder);
        output.forExcel = commandLine.csvForExcel;
        output.xlsxFile = commandLine.xlsxFile;
        return runInventory(commandLine.files, output, out, err, progress);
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

} // namespace

int runWithoutWindow(int argc, char* argv[], const CommandLine& commandLine) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mappenlupe"));
#ifdef MAPPENLUPE_WITH_LIBREOFFICE
    std::optional<CommandLineEngine> engine;
    if (commandLine.mode == CommandLine::Mode::Inventory) {
        engine.emplace(commandLine);
        ExcelHandler::SetEngineFactory(engine->factory());
    }
#endif
    // Only the inventory has anything to clean up; other commands end as the signal says.
    std::optional<InterruptSignals> interrupts;
    if (commandLine.mode == CommandLine::Mode::Inventory)
        interrupts.emplace(kEndEnginesAtOnce);
    const int status = runCommandLine(commandLine);
    ExcelHandler::SetEngineFactory(nullptr);
    return status;
}
