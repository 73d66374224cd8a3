#pragma once

class QIODevice;
struct CommandLine;

// Runs a command that needs no window: help, version, an argument error, tokens, inventory.
// in is read by "tokens -"; progressOutput gets the progress line (nullptr: none). Answers the
// exit status.
int runCommandLine(const CommandLine& commandLine, QIODevice& in, QIODevice& out, QIODevice& err,
                   QIODevice* progressOutput);

// The same on standard input, output and error; progress only when standard error is a
// terminal.
int runCommandLine(const CommandLine& commandLine);
