/*
 * Builds the window's list of differences from a comparison and leads a chosen row back to its
 * item in the loaded workbook. fill turns each row difference and each count difference into one
 * or more rows through the shared wording of DifferenceTexts, and append stores a DifferenceTarget
 * beside each row, so row n of m_list and m_targets[n] always belong together. locateDifference
 * takes such a target, finds its list's description by export key and the loaded row holding the
 * target's key, and hands that row to the description's locate action, or answers a German hint.
 */
#include "DifferenceList.h"

#include "DifferenceTexts.h"
#include "ListDescriptions.h"
#include "LocateContext.h"
#include "ReportLists.h"

using diff::RowDifference;

namespace {

// The first description whose export key matches, or nullptr; locateDifference treats a missing
// one like a list that cannot be shown.
const ListDescription* describedList(const QString& exportKey) {
    for (const ListDescription& description : listDescriptions()) {
        if (description.exportKey == exportKey)
            return &description;
    }
    return nullptr;
}

// The row of list whose cells under the captions are the key; -1 for none.
int rowWithKey(const ReportList& list, const QStringList& captions, const QStringList& key) {
    // Captions become column indexes first, for instance two captions found at columns 0 and 3; a
    // caption the list lacks ends the search, since no row could then match the key.
    std::vector<int> columns;
    for (const QString& caption : captions) {
        const int column = int(list.captions().indexOf(caption));
        if (column < 0)
            return -1;
        columns.push_back(column);
    }
    // No captions, or a key with another number of parts than there are captions, cannot name a
    // row.
    if (columns.empty() || qsizetype(columns.size()) != key.size())
        return -1;
    // The first row whose cells equal every key part, in caption order, wins; later rows with the
    // same key are never reached.
    for (int row = 0; row < list.rows(); ++row) {
        bool same = true;
        for (size_t i = 0; i < columns.size() && same; ++i)
            same = list.text(row, columns[i]) == key[qsizetype(i)];
        if (same)
            return row;
    }
    return -1;
}

} // namespace

std::vector<ReportList::Column> differenceColumns() {
    // The six columns in the order DifferenceCol gives their indexes.
    return {{QStringLiteral("Liste"), 90},      {QStringLiteral("Art"), 80},
            {QStringLiteral("Schlüssel"), 140}, {QStringLiteral("Spalte"), 100},
            {QStringLiteral("alt"), 180},       {QStringLiteral("neu"), 180}};
}

DifferenceList::DifferenceList() : m_list(differenceColumns()) {}

void DifferenceList::append(const QStringList& cells, DifferenceTarget target) {
    // The target goes in beside the row so both vectors keep the same length; target(row) indexes
    // m_targets with the list's row number.
    m_targets.push_back(std::move(target));
    m_list.appendRow(cells);
}

void DifferenceList::fill(const diff::Differences& differences) {
    // Clearing rows and targets together keeps them aligned when the list is filled again.
    clear();
    for (const RowDifference& row : differences.rows) {
        const QStringList lead{diff::listTitle(row.list), diff::kindText(row.kind),
                               diff::keyText(row.key)};
        const DifferenceTarget target{row.list, row.key, row.kind};
        switch (row.kind) {
        case RowDifference::Kind::Added:
            // An added row's cells go under "neu" and a removed row's under "alt", with "Spalte"
            // left empty.
            append(lead + QStringList{QString(), QString(), diff::rowCellsText(row)}, target);
            break;
        case RowDifference::Kind::Removed:
            append(lead + QStringList{QString(), diff::rowCellsText(row), QString()}, target);
            break;
        case RowDifference::Kind::Changed:
            // One list row per changed cell, all with the same target: a row with two changed
            // cells gives two rows that locate the same item.
            for (const diff::CellChange& change : row.changes)
                append(lead + QStringList{change.column, change.before, change.after}, target);
            break;
        }
    }
    for (const diff::CountDifference& count : differences.counts) {
        const QString where = diff::countPlace(count);
        // A protocol count shows as "Protokoll" with kind "geändert", its place as key and its
        // label under "Spalte"; its target has an empty list, which locateDifference answers with
        // the count hint.
        append({QStringLiteral("Protokoll"), diff::kindText(RowDifference::Kind::Changed), where,
                count.label, diff::countValue(count.before), diff::countValue(count.after)},
               {QString(), {where}, RowDifference::Kind::Changed});
    }
}

void DifferenceList::clear() {
    m_list.clear();
    m_targets.clear();
}

std::optional<QString> locateDifference(LocateContext& ctx, const ReportLists& loaded,
                                        const DifferenceTarget& target) {
    // The checks run from those needing nothing to those needing the shown workbook, so a count or
    // an added row gets its hint even before Excel is started.
    if (target.list.isEmpty())
        return QStringLiteral("Eine Zählung des Protokolls lässt sich nicht zeigen.");
    if (target.kind == RowDifference::Kind::Added)
        return QStringLiteral("„%1“ gibt es nur in der neuen Arbeitsmappe.")
            .arg(diff::keyText(target.key));
    const ListDescription* description = describedList(target.list);
    if (!description || !description->locate)
        return QStringLiteral("Einträge der Liste „%1“ lassen sich nicht zeigen.")
            .arg(diff::listTitle(target.list));
    if (!ctx.excelInit() || ctx.workbookState() != enShown)
        return QStringLiteral("Zum Zeigen die Arbeitsmappe erst mit „Excel“ anzeigen.");
    // The loaded lists are indexed by the description's id; the export key only picks the
    // description.
    const ReportList& list = loaded[description->id];
    const int row = rowWithKey(list, diff::keyColumns(target.list), target.key);
    // A key missing from the loaded list is answered with a hint rather than by locating some
    // other row.
    if (row < 0)
        return QStringLiteral("„%1“ steht nicht in der Liste „%2“.")
            .arg(diff::keyText(target.key), description->title);
    description->locate(ctx, list, row);
    return std::nullopt;
}
