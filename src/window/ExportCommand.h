#pragma once

#include <functional>
#include <optional>

class QString;
class QWidget;
struct Inventory;

// "&Datei": all lists of the loaded workbook handed on in the command line's formats: JSON, CSV
// (RFC 4180, or for a German Excel), an Excel workbook.
enum class ExportFormat { Json, Csv, CsvForExcel, Xlsx };

// Asks for the file or the folder for the CSV files, next to the workbook, then has collect
// complete the lists (nullopt: nothing is written), writes with the command line's own writers
// and says in a message box how it went. The inspected workbook is never replaced.
void exportInventory(QWidget* parent, ExportFormat format, const QString& workbook,
                     const std::function<std::optional<Inventory>()>& collect);
