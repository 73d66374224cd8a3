#include "CommandLine.h"
#include "CommandLineMain.h"

#include <cstdio>

// The command line alone: every command of mappenlupe but the window, and no widgets linked.
int main(int argc, char* argv[]) {
    const CommandLine commandLine = parseCommandLine(programArguments(argc, argv));
    if (commandLine.mode == CommandLine::Mode::Window) {
        std::fputs("mappenlupe-cli: Ohne Befehl gibt es hier nichts zu tun; das Fenster öffnet "
                   "„mappenlupe“. (Hilfe: mappenlupe-cli --help)\n",
                   stderr);
        return kExitUsage;
    }
    return runWithoutWindow(argc, argv, commandLine);
}
