#pragma once

#include <QString>

class QIODevice;
struct CommandLine;

// "mappenlupe tokens": the parser window's rows of one formula. An empty formula raises the
// tokenizer's std::invalid_argument. Both writers keep only the token list in memory: lines are
// made as they are written, so memory grows with the formula's length, not with its depth.

// [{"type": "Function", "subtype": "Start", "value": "SUM"}, ...], one token a line, with the
// token window's display strings (an empty subtype for none).
void writeTokensJson(const QString& formula, QIODevice& out);
// The "Token Tree" column, one line per token; control characters appear as \xHH, so that a
// formula cannot send escape sequences to a terminal.
void writeTokenTree(const QString& formula, QIODevice& out);

// The largest formula read from standard input ("tokens -"), in bytes.
constexpr qsizetype kMaxFormulaInputBytes = 16 * 1024 * 1024;

// The tokens command: the formula of the arguments or, for "-", the text on input (one final
// line break dropped). Answers the exit status.
int runTokens(const CommandLine& commandLine, QIODevice& in, QIODevice& out, QIODevice& err);
