#pragma once

#include <QString>
#include <QStringList>
#include <utility>

class QIODevice;
class TerminalProgressDisplay;

// Where the inventory goes instead of JSON on standard output: CSV files into a folder (as a
// German Excel opens them, with forExcel), or one Excel workbook.
struct InventoryOutput {
    InventoryOutput(QString csv = {}) : csvFolder(std::move(csv)) {}
    QString csvFolder;
    bool forExcel = false;
    QString xlsxFile;
};

// "mappenlupe inventory": each file opened by the window's own open command (general report,
// names, charts, VBA, shapes, controls) on one engine, then its formulas and validations lists
// run, and closed again. Writes JSON to out (one file an object, several an array in argument
// order, each element written as soon as it is done), or what output names; why a file failed
// goes into its element and to err. Uses the engine ExcelHandler is set up with and ends it.
// Answers the exit status; after an InterruptSignals signal the workbook in hand is left out, the
// output stays whole (valid JSON of the workbooks done; no Excel file) and the status is
// 128 + signal.
int runInventory(const QStringList& files, const InventoryOutput& output, QIODevice& out,
                 QIODevice& err, TerminalProgressDisplay& progress);
