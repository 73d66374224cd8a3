#include "ExportCommand.h"

#include "InventoryExport.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// The dialog starts in the workbook's folder with the workbook's name.
std::optional<QString> chooseTarget(QWidget* parent, ExportFormat format, const QFileInfo& book) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SaveDialogExport"));
    dialog.setDirectory(book.absolutePath());
    if (format == ExportFormat::Json) {
        dialog.setWindowTitle(QStringLiteral("Listen als JSON-Datei exportieren"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("JSON-Dateien (*.json)"));
        dialog.setDefaultSuffix(QStringLiteral("json"));
        dialog.selectFile(book.completeBaseName() + QStringLiteral(".json"));
    } else {
        dialog.setWindowTitle(QStringLiteral("Ordner für die CSV-Dateien wählen"));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace

void exportInventory(QWidget* parent, ExportFormat format, const Inventory& inventory) {
    const QFileInfo book(inventory.file);
    const std::optional<QString> target = chooseTarget(parent, format, book);
    if (!target)
        return;
    const QStringList keep{book.absoluteFilePath()};
    QString failure;
    const bool written =
        format == ExportFormat::Json
            ? writeJsonFile(inventory, *target, keep, &failure)
            : writeCsvFiles(inventory, *target, book.completeBaseName(), keep, &failure);
    if (!written) {
        QMessageBox::critical(parent, QStringLiteral("Fehler"),
                              QStringLiteral("Der Export ist fehlgeschlagen.\n") + failure);
        return;
    }
    QMessageBox::information(parent, QStringLiteral("Export"),
                             QStringLiteral("Die Listen wurden exportiert nach:\n") +
                                 QDir::toNativeSeparators(*target));
}
