#pragma once

#include <QString>

class QIODevice;
class TerminalProgressDisplay;

// "mappenlupe diff OLD NEW": each side an inventory JSON file (as inventory writes it, one
// workbook) or a workbook, inventoried by the inventory run (one engine for both). Writes the
// differences to out, German text or, with json, JSON; why a side could not be read goes to err.
// Answers 0 no differences, 1 differences, 2 a side could not be read (or is not one workbook's
// whole inventory), 3 no engine for a workbook; after an InterruptSignals signal 128 + signal.
int runDiff(const QString& oldPath, const QString& newPath, bool json, QIODevice& out,
            QIODevice& err, TerminalProgressDisplay& progress);
