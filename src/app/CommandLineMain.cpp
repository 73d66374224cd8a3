#include "CommandLineMain.h"

#include "CommandLine.h"
#include "InventoryRun.h"
#include "TerminalProgressDisplay.h"
#include "TokenDump.h"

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
