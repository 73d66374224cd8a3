#pragma once

#include <QStringList>

class QIODevice;
struct CommandLine;

// The program's arguments without its name.
QStringList programArguments(int argc, char* argv[]);

// Runs a command that needs no window: help, version, an argument error, tokens, inventory.
// in is read by "tokens -"; progressOutput gets the progress line (nullptr: none). Answers the
// exit status.
int runCommandLine(const CommandLine& commandLine, QIODevice& in, QIODevice& out, QIODevice& err,
                   QIODevice* progressOutput);

// The same on standard input, output and error; progress only when standard error is a
// terminal.
int runCommandLine(const CommandLine& commandLine);

// Without a window: the same commands and reports, on a headless engine of its own. Makes the
// program's core application; answers the exit status.
int runWithoutWindow(int argc, char* argv[], const CommandLine& commandLine);
