#pragma once

#include "InventoryDiff.h"

#include <QString>

class CommandHost;
struct Inventory;

// How the comparison of the loaded workbook with another file went: the differences, or why
// there are none to show (German), and whether the engine, and the loaded workbook with it, was
// lost on the way.
struct Comparison {
    diff::Differences differences;
    QString error;
    bool engineLost = false;
};

// The inventory as the comparison reads it, list by list under the export keys.
diff::InventoryRecord inventoryRecord(const Inventory& inventory);

// The window's "Vergleichen mit…": the loaded workbook's inventory (old) against the file at
// other (new). A file named like a workbook (.xls, .xlsx, .xlsm, .xlsb, .ods), or any other file
// that does not begin like JSON, is a workbook, inventoried beside the loaded one on the running
// engine, under host's progress display and with its sheet password; the rest must be an
// inventory JSON file of one whole workbook, as inventory writes it.
Comparison compareWithLoaded(const Inventory& loaded, const QString& other, CommandHost& host);
