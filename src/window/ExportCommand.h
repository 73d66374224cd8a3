#pragma once

class QWidget;
struct Inventory;

// "&Datei": all lists of the loaded workbook handed on in the command line's formats.
enum class ExportFormat { Json, Csv };

// Asks for the JSON file or the folder for the CSV files, writes there with the command line's
// own writers and says in a message box how it went. The inspected workbook is never replaced.
void exportInventory(QWidget* parent, ExportFormat format, const Inventory& inventory);
