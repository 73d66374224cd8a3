#pragma once

class QIODevice;
struct CommandLine;

// Runs a command that needs no window: help, version, an argument error, tokens, inventory.
// progressOutput gets the progress line (nullptr: none). Answers the exit status.
int runCommandLine(const CommandLine& commandLine, QIODevice& out, QIODevice& err,
                   QIODevice* progressOutput);

// The same on standard output and standard error; progress only when standard error is a
// terminal.
int runCommandLine(const CommandLine& commandLine);
