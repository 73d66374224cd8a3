#include "LoadedComparison.h"

#include "CommandLineHost.h"
#include "ExcelHandler.h"
#include "FormatCausedDifferences.h"
#include "InventoryExport.h"
#include "InventoryReading.h"
#include "WorkbookCommands.h"
#include "WorkbookInventory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The other workbook's commands report to no one; they borrow the window's progress dialog, its
// painting while the engine loads, and the sheet password the loaded workbook was read with.
class BesideHost : public CommandLineHost {
public:
    explicit BesideHost(CommandHost& window)
        : CommandLineHost(window.progress()), m_window(window) {}

    QString pagePassword() const override { return m_window.pagePassword(); }
    void waitFor(const std::function<void()>& work) override { m_window.waitFor(work); }

private:
    CommandHost& m_window;
};

struct Side {
    std::optional<diff::InventoryRecord> record;
    QString error;
    bool engineLost = false;
};

Side failed(const QString& error) {
    return {std::nullopt, error, false};
}

// A file named like a workbook of a format the engine opens goes to the engine, whose own
// checks say what is wrong with it.
bool isWorkbookName(const QString& path) {
    return diff::formatOfName(path) != diff::WorkbookFormat::Unknown;
}

// An inventory JSON file of one workbook read whole; nullopt record and error empty for a
// workbook: a file named like one, or one whose first bytes are no JSON.
Side readJsonSide(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (isWorkbookName(path))
        return {};
    if (!info.exists())
        return failed(QStringLiteral("Die Datei „%1“ gibt es nicht.").arg(shown));
    // A pipe or device would block the first read, a folder has none.
    if (!info.isFile())
        return failed(QStringLiteral("„%1“ ist keine gewöhnliche Datei.").arg(shown));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("Die Datei „%1“ kann nicht gelesen werden.").arg(shown));
    if (!diff::looksLikeJson(file.peek(4096)))
        return {};
    QString failure;
    const auto records = diff::readInventories(file.readAll(), &failure);
    if (records && records->size() != 1)
        failure = QStringLiteral("Sie enthält %1 Inventare; verglichen wird genau eines.")
                      .arg(records->size());
    if (!failure.isEmpty())
        return failed(
            QStringLiteral("„%1“ ist kein Inventar einer Arbeitsmappe: %2").arg(shown, failure));
    if (!records->front().error.isEmpty())
        return failed(QStringLiteral("„%1“ ist das Inventar einer Arbeitsmappe, die nicht "
                                     "vollständig gelesen wurde: %2")
                          .arg(shown, records->front().error));
    return {records->front(), {}, false};
}

Side inventoriedSide(const QString& path, const QString& loadedPath, CommandHost& host) {
    BesideHost beside(host);
    WorkbookCommands commands(beside);
    const WorkbookOutcome outcome = inventoryBeside(commands, host.progress(), path, loadedPath);
    if (!outcome.error.isEmpty())
        return {std::nullopt, outcome.error, !ExcelHandler::IsExcelAlive()};
    return {inventoryRecord({path, QString(), commands.protocol().lines(), commands.lists()}),
            {},
            false};
}

} // namespace

diff::InventoryRecord inventoryRecord(const Inventory& inventory) {
    diff::InventoryRecord record{inventory.file, inventory.error, inventory.protocol, {}};
    for (const auto& [name, list] : exportedLists(inventory.lists)) {
        diff::ListTable table{name, list->captions(), {}};
        table.rows.reserve(size_t(list->rows()));
        for (int row = 0; row < list->rows(); ++row)
            table.rows.push_back(list->rowTexts(row));
        record.lists.push_back(std::move(table));
    }
    return record;
}

Comparison compareWithLoaded(const Inventory& loaded, const QString& other, CommandHost& host) {
    Side side = readJsonSide(other);
    if (!side.record && side.error.isEmpty())
        side = inventoriedSide(other, loaded.file, host);
    if (!side.record)
        return {{}, side.error, side.engineLost};
    return {diff::compareInventories(inventoryRecord(loaded), *side.record), {}, false};
}
