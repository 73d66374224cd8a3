#include "DiffRun.h"

#include "DiffReport.h"
#include "ExitStatus.h"
#include "FormatCausedDifferences.h"
#include "InterruptSignals.h"
#include "InventoryDiff.h"
#include "InventoryReading.h"
#include "InventoryRun.h"

#include <optional>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace diff {

namespace {

void say(QIODevice& err, const QString& text) {
    err.write(QStringLiteral("mappenlupe: %1\n").arg(text).toUtf8());
}

// One side of the comparison: read from its JSON, or left for the engine.
struct Side {
    QString path;
    std::optional<InventoryRecord> record;
};

// Reads a side that is an inventory JSON file; a workbook is left without record. False after
// saying why the side cannot be compared.
bool readSide(Side& side, QIODevice& err) {
    const QString shown = QDir::toNativeSeparators(side.path);
    const QFileInfo info(side.path);
    if (!info.exists()) {
        say(err, QStringLiteral("Die Datei „%1“ gibt es nicht.").arg(shown));
        return false;
    }
    // A pipe or device would block the first read, a folder has none.
    if (!info.isFile()) {
        say(err, QStringLiteral("„%1“ ist keine gewöhnliche Datei.").arg(shown));
        return false;
    }
    QFile file(side.path);
    if (!file.open(QIODevice::ReadOnly)) {
        say(err, QStringLiteral("Die Datei „%1“ kann nicht gelesen werden.").arg(shown));
        return false;
    }
    if (!looksLikeJson(file.peek(4096)))
        return true;
    QString failure;
    const auto records = readInventories(file.readAll(), &failure);
    if (records && records->size() != 1)
        failure = QStringLiteral("Sie enthält %1 Inventare; verglichen wird genau eines.")
                      .arg(records->size());
    if (!failure.isEmpty()) {
        say(err, QStringLiteral("„%1“ ist kein Inventar von „mappenlupe inventory“: %2")
                     .arg(shown, failure));
        return false;
    }
    side.record = records->front();
    return true;
}

// The workbooks among the sides, inventoried on one engine. Answers the exit status when that
// failed, nullopt when every side has its record.
std::optional<int> inventoryWorkbooks(std::vector<Side*> sides, QIODevice& err,
                                      TerminalProgressDisplay& progress) {
    std::erase_if(sides, [](const Side* side) { return side->record.has_value(); });
    if (sides.empty())
        return std::nullopt;
    QStringList files;
    for (const Side* side : sides)
        files << side->path;
    QBuffer json;
    json.open(QIODevice::WriteOnly);
    const int status = runInventory(files, QString(), json, err, progress);
    if (InterruptSignals::received())
        return InterruptSignals::exitStatus();
    if (status == kExitNoEngine)
        return kExitNoEngine;
    QString failure;
    const auto records = readInventories(json.data(), &failure);
    if (!records || records->size() != sides.size())
        return kExitUsage;
    for (size_t i = 0; i < sides.size(); ++i)
        sides[i]->record = (*records)[i];
    return std::nullopt;
}

} // namespace

} // namespace diff

int runDiff(const QString& oldPath, const QString& newPath, const DiffOutput& output,
            QIODevice& out, QIODevice& err, TerminalProgressDisplay& progress) {
    using namespace diff;
    Side before{oldPath, std::nullopt};
    Side after{newPath, std::nullopt};
    if (!readSide(before, err) || !readSide(after, err))
        return kExitUsage;
    // A workbook's format by its own name; an inventory's by the workbook it was taken of.
    const WorkbookFormat oldFormat = formatOfName(before.record ? before.record->file : oldPath);
    const WorkbookFormat newFormat = formatOfName(after.record ? after.record->file : newPath);
    if (const std::optional<int> status = inventoryWorkbooks({&before, &after}, err, progress))
        return *status;
    // An inventory cut short compares falsely; the inventory run has said why already.
    for (const Side* side : {&before, &after}) {
        if (!side->record->error.isEmpty()) {
            say(err, QStringLiteral("„%1“ wurde nicht vollständig inventarisiert: %2")
                         .arg(QDir::toNativeSeparators(side->path), side->record->error));
            return kExitUsage;
        }
    }
    const Differences differences = compareInventories(*before.record, *after.record);
    if (!output.formatApart) {
        out.write(output.json ? differencesJson(differences, oldPath, newPath)
                              : differencesText(differences, oldPath, newPath));
        return differences.empty() ? kExitOk : kExitDifferences;
    }
    const SeparatedDifferences separated =
        separateFormatCaused(differences, *before.record, oldFormat, *after.record, newFormat);
    out.write(output.json ? differencesJson(separated, oldPath, newPath)
                          : differencesText(separated, oldPath, newPath));
    return separated.rest.empty() ? kExitOk : kExitDifferences;
}
