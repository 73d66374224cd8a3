#pragma once

#include <QString>

class QIODevice;
class TerminalProgressDisplay;

// How diff writes the differences.
struct DiffOutput {
    bool json = false;        // JSON instead of German text
    bool formatApart = false; // the differences the two formats cause listed apart
};

// "mappenlupe diff OLD NEW": each side an inventory JSON file (as inventory writes it, one
// workbook) or a workbook, inventoried by the inventory run (one engine for both). Writes the
// differences to out as output asks; why a side could not be read goes to err. A side's format is
// its workbook's extension: the path's, or for an inventory JSON file the workbook's it names.
// Answers 0 no differences (with formatApart: none but those the formats cause), 1 differences,
// 2 a side could not be read (or is not one workbook's whole inventory), 3 no engine for a
// workbook; after an InterruptSignals signal 128 + signal.
int runDiff(const QString& oldPath, const QString& newPath, const DiffOutput& output,
            QIODevice& out, QIODevice& err, TerminalProgressDisplay& progress);
