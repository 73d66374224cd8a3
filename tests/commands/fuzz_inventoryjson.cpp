// Feeds arbitrary bytes to the inventory JSON reader; the input split at its first NUL byte gives
// two inventories. Whatever is read compares with itself to no difference, and the differences
// of the two come out as JSON that parses and counts them. Taken apart by the formats the
// workbooks' names say, every difference lands on exactly one side, each apart with its reason.
#include "DiffReport.h"
#include "FormatCausedDifferences.h"
#include "InventoryDiff.h"
#include "InventoryReading.h"

#include <cstdint>
#include <cstdlib>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

std::optional<diff::InventoryRecord> firstOf(const QByteArray& bytes) {
    QString failure;
    const auto records = diff::readInventories(bytes, &failure);
    require(records.has_value() == failure.isEmpty());
    if (!records || records->empty())
        return std::nullopt;
    return records->front();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype split = bytes.indexOf('\0');
    const auto before = firstOf(split < 0 ? bytes : bytes.left(split));
    if (!before)
        return 0;
    require(diff::compareInventories(*before, *before).empty());
    const auto after = split < 0 ? before : firstOf(bytes.mid(split + 1));
    if (!after)
        return 0;
    const diff::Differences differences = diff::compareInventories(*before, *after);
    QJsonParseError error;
    const QJsonObject json =
        QJsonDocument::fromJson(diff::differencesJson(differences, "a", "b"), &error).object();
    require(error.error == QJsonParseError::NoError);
    require(json.value("differences").toInteger() ==
            qint64(differences.rows.size() + differences.counts.size()));
    require(diff::differencesText(differences, "a", "b").endsWith('\n'));

    const diff::SeparatedDifferences separated =
        diff::separateFormatCaused(differences, *before, diff::formatOfName(before->file), *after,
                                   diff::formatOfName(after->file));
    require(separated.rest.rows.size() + separated.byFormats.rows.size() ==
                differences.rows.size() &&
            separated.rest.counts.size() + separated.byFormats.counts.size() ==
                differences.counts.size());
    require(qsizetype(separated.byFormats.rows.size()) == separated.rowReasons.size() &&
            qsizetype(separated.byFormats.counts.size()) == separated.countReasons.size());
    for (const diff::RowDifference& row : separated.byFormats.rows)
        require(row.list != QLatin1String("formulas") ||
                row.kind != diff::RowDifference::Kind::Changed);
    const QJsonObject apart =
        QJsonDocument::fromJson(diff::differencesJson(separated, "a", "b")).object();
    require(apart.value("differences").toInteger() +
                apart.value("formats").toObject().value("differences").toInteger() ==
            json.value("differences").toInteger());
    require(diff::differencesText(separated, "a", "b").endsWith('\n'));
    return 0;
}
