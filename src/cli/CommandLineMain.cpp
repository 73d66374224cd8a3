#include "CommandLineMain.h"

#include "CommandLine.h"
#include "ExcelHandler.h"
#include "InventoryRun.h"
#include "TerminalProgressDisplay.h"
#include "TokenDump.h"
#ifdef MAPPENLUPE_WITH_LIBREOFFICE
#include "CommandLineEngine.h"
#endif

#include <optional>
#include <QCoreApplication>
#include <QFile>
#include <stdexcept>
#include <unistd.h>

int runCommandLine(const CommandLine& commandLine, QIODevice& out, QIODevice& err,
                   QIODevice* progressOutput) {
    switch (commandLine.mode) {
    case CommandLine::Mode::Help:
        out.write(helpText().toUtf8());
        return kExitOk;
    case CommandLine::Mode::Version:
        out.write(versionText().toUtf8());
        return kExitOk;
    case CommandLine::Mode::Tokens:
        out.write(commandLine.tree ? tokenTreeText(commandLine.formula)
                                   : tokensJson(commandLine.formula));
        return kExitOk;
    case CommandLine::Mode::Inventory: {
        TerminalProgressDisplay progress(progressOutput);
        return runInventory(commandLine.files, commandLine.csvFolder, out, err, progress);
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
    QFile out;
    QFile err;
    if (!out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        !err.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return kExitUsage;
    const bool terminal = isatty(STDERR_FILENO) == 1;
    return runCommandLine(commandLine, out, err, terminal ? &err : nullptr);
}

QStringList programArguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int runWithoutWindow(int argc, char* argv[], const CommandLine& commandLine) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mappenlupe"));
#ifdef MAPPENLUPE_WITH_LIBREOFFICE
    std::optional<CommandLineEngine> engine;
    if (commandLine.mode == CommandLine::Mode::Inventory) {
        engine.emplace();
        ExcelHandler::SetEngineFactory(engine->factory());
    }
#endif
    const int status = runCommandLine(commandLine);
    ExcelHandler::SetEngineFactory(nullptr);
    return status;
}
