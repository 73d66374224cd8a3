/*
 * Runs an export from the window. A file dialog picks the target, then the collect callback
 * supplies the inventory, then the writer for the chosen format writes it, with the workbook's own
 * absolute path passed as the one file to keep. The target is asked for before collect runs, so
 * cancelling the dialog never starts the collection. Every export that reaches a writer ends in a
 * message box, and an error box carries the writer's failure text.
 */
#include "ExportCommand.h"

#include "InventoryExport.h"
#include "XlsxExport.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// The dialog starts in the workbook's folder with the workbook's name.
std::optional<QString> chooseTarget(QWidget* parent, ExportFormat format, const QFileInfo& book) {
    // JSON and Excel get a save dialog with a suffix and a proposed name, while both CSV formats
    // fall to the else branch and get a folder chooser.
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SaveDialogExport"));
    dialog.setDirectory(book.absolutePath());
    if (format == ExportFormat::Json) {
        dialog.setWindowTitle(QStringLiteral("Listen als JSON-Datei exportieren"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("JSON-Dateien (*.json)"));
        dialog.setDefaultSuffix(QStringLiteral("json"));
        // completeBaseName drops only the last suffix, so for Report.v2.xlsx the proposal is
        // Report.v2.json.
        dialog.selectFile(book.completeBaseName() + QStringLiteral(".json"));
    } else if (format == ExportFormat::Xlsx) {
        dialog.setWindowTitle(QStringLiteral("Listen als Excel-Arbeitsmappe exportieren"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("Excel-Arbeitsmappen (*.xlsx)"));
        dialog.setDefaultSuffix(QStringLiteral("xlsx"));
        // For Book.xlsx the proposal is Book-Inventar.xlsx, so the default name differs from the
        // workbook's own.
        dialog.selectFile(book.completeBaseName() + QStringLiteral("-Inventar.xlsx"));
    } else {
        dialog.setWindowTitle(QStringLiteral("Ordner für die CSV-Dateien wählen"));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    }
    // Cancel, or an accepted dialog without a selection, yields nullopt, and the export ends
    // without a message.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace

void exportInventory(QWidget* parent, ExportFormat format, const QString& workbook,
                     const std::function<std::optional<Inventory>()>& collect) {
    const QFileInfo book(workbook);
    const std::optional<QString> target = chooseTarget(parent, format, book);
    if (!target)
        return;
    // A nullopt from collect also returns silently, after the target was already chosen.
    const std::optional<Inventory> collected = collect();
    if (!collected)
        return;
    const Inventory& inventory = *collected;
    // Each writer receives the workbook's absolute path as the list of files to keep.
    const QStringList keep{book.absoluteFilePath()};
    QString failure;
    bool written = false;
    switch (format) {
    case ExportFormat::Json:
        written = writeJsonFile(inventory, *target, keep, &failure);
        break;
    case ExportFormat::Csv:
    case ExportFormat::CsvForExcel:
        // The CSV files go into the chosen folder, named from the workbook's base name; plain Csv
        // uses RFC 4180 and CsvForExcel the German Excel dialect.
        written = writeCsvFiles(inventory, *target, book.completeBaseName(), keep, &failure,
                                format == ExportFormat::Csv ? CsvDialect::Rfc4180
                                                            : CsvDialect::GermanExcel);
        break;
    case ExportFormat::Xlsx:
        written = writeXlsxFile(inventory, *target, keep, &failure);
        break;
    }
    if (!written) {
        QMessageBox::critical(parent, QStringLiteral("Fehler"),
                              QStringLiteral("Der Export ist fehlgeschlagen.\n") + failure);
        return;
    }
    QMessageBox::information(parent, QStringLiteral("Export"),
                             QStringLiteral("Die Listen wurden exportiert nach:\n") +
                                 QDir::toNativeSeparators(*target));
}
