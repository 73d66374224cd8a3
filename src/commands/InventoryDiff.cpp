/*
 * Compares two inventories list by list and then by their protocol counts, collecting everything
 * into one Differences value. Each name from listNames is looked up on both sides, a missing table
 * standing in as an empty one. compareList pairs rows in two passes through RowPool, which shares
 * the afterTaken flags so that each new row is used at most once. Counts come from parsing
 * protocol lines with countsOf and are paired by sheet, label and occurrence.
 */
#include "InventoryDiff.h"

#include "ListDescriptions.h"

#include <cmath>
#include <deque>
#include <optional>
#include <QHash>
#include <QRegularExpression>

namespace diff {

namespace {

// A list absent from one inventory is compared as this empty table, so all its rows on the other
// side come out as added or removed.
const ListTable kNoList;

const ListTable& tableNamed(const InventoryRecord& record, const QString& name) {
    for (const ListTable& table : record.lists) {
        if (table.name == name)
            return table;
    }
    return kNoList;
}

// The list names of both inventories: the known ones in tab order, then the others by name.
QStringList listNames(const InventoryRecord& before, const InventoryRecord& after) {
    // Known export keys come first even when neither inventory has that list; such a list then
    // yields no rows.
    QStringList names;
    for (const ListDescription& list : listDescriptions())
        names << list.exportKey;
    QStringList others;
    for (const InventoryRecord* record : {&before, &after}) {
        for (const ListTable& table : record->lists) {
            if (!names.contains(table.name) && !others.contains(table.name))
                others << table.name;
        }
    }
    others.sort();
    return names + others;
}

QString cellOf(const ListTable& table, const QStringList& row, const QString& column) {
    const qsizetype at = table.columns.indexOf(column);
    return at < 0 ? QString() : row.value(at);
}

QStringList keyOf(const ListTable& table, const QStringList& keyCaptions, const QStringList& row) {
    QStringList key;
    for (const QString& caption : keyCaptions)
        key << cellOf(table, row, caption);
    return key;
}

QStringList unionOf(const QStringList& first, const QStringList& second) {
    QStringList all = first;
    for (const QString& caption : second) {
        if (!all.contains(caption))
            all << caption;
    }
    return all;
}

// The key captions for both sides: the list's own when both have them all, else every column.
QStringList keyCaptionsFor(const QString& list, const ListTable& before, const ListTable& after) {
    // A side with no columns at all does not spoil the check. Example: for "shapes" with old
    // columns Sheet-Name, Name, Left and no new columns, the key stays Sheet-Name, Name; if a
    // non-empty new side lacks Name, every column of both sides becomes the key.
    const QStringList known = keyColumns(list);
    bool complete = !known.isEmpty();
    for (const QString& caption : known) {
        complete = complete && (before.columns.isEmpty() || before.columns.contains(caption)) &&
                   (after.columns.isEmpty() || after.columns.contains(caption));
    }
    return complete ? known : unionOf(before.columns, after.columns);
}

// Each row's cells under the captions, joined: a key to look rows up by.
QStringList joinedCells(const ListTable& table, const QStringList& captions) {
    QStringList keys;
    for (const QStringList& row : table.rows)
        keys << keyOf(table, captions, row).join(QChar(0x1F));
    return keys;
}

std::vector<CellChange> changesOf(const QStringList& columns, const ListTable& before,
                                  const QStringList& row, const ListTable& after,
                                  const QStringList& other) {
    std::vector<CellChange> changes;
    for (const QString& column : columns) {
        // A caption one side lacks reads as an empty cell, so a column only the new side has shows
        // up as a change from empty.
        const QString old = cellOf(before, row, column);
        const QString now = cellOf(after, other, column);
        if (!sameCell(column, old, now))
            changes.push_back({column, old, now});
    }
    return changes;
}

// The new rows by a joined text, each taken once, in order.
class RowPool {
public:
    // m_taken refers to the caller's flags rather than a copy, so rows marked taken after
    // construction are skipped by next().
    RowPool(const QStringList& keys, const std::vector<bool>& taken) : m_taken(taken) {
        for (qsizetype j = 0; j < keys.size(); ++j)
            m_rows[keys[j]].push_back(size_t(j));
    }
    // The first new row under key not taken yet; nullopt for none.
    std::optional<size_t> next(const QString& key) {
        const auto found = m_rows.find(key);
        if (found == m_rows.end())
            return std::nullopt;
        std::deque<size_t>& rows = found.value();
        // Taken rows at the front are dropped for good; an untaken front row stays, so next()
        // keeps returning it until the caller marks it taken.
        while (!rows.empty() && m_taken[rows.front()])
            rows.pop_front();
        if (rows.empty())
            return std::nullopt;
        return rows.front();
    }

private:
    QHash<QString, std::deque<size_t>> m_rows;
    const std::vector<bool>& m_taken;
};

// A row pairs first with an equal new row of its key, then with the first new row of its key
// left; an old row left over was removed, a new one added.
void compareList(const QString& list, const ListTable& before, const ListTable& after,
                 std::vector<RowDifference>& out) {
    const QStringList keyCaptions = keyCaptionsFor(list, before, after);
    const QStringList columns = unionOf(before.columns, after.columns);
    std::vector<bool> afterTaken(after.rows.size(), false);
    std::vector<std::optional<size_t>> partner(before.rows.size());

    // First pass: an old row identical in every column to a new row pairs with it and produces no
    // difference. Pairing exact copies first keeps a key repeated on both sides from matching the
    // wrong partner when only one copy changed.
    const QStringList beforeRows = joinedCells(before, columns);
    RowPool equalRows(joinedCells(after, columns), afterTaken);
    for (size_t i = 0; i < before.rows.size(); ++i) {
        partner[i] = equalRows.next(beforeRows[qsizetype(i)]);
        if (partner[i])
            afterTaken[*partner[i]] = true;
    }
    // Second pass: an old row still unpaired takes the first untaken new row with the same key
    // cells, in new-row order.
    const QStringList beforeKeys = joinedCells(before, keyCaptions);
    RowPool sameKey(joinedCells(after, keyCaptions), afterTaken);
    for (size_t i = 0; i < before.rows.size(); ++i) {
        if (partner[i])
            continue;
        const QStringList key = keyOf(before, keyCaptions, before.rows[i]);
        const std::optional<size_t> j = sameKey.next(beforeKeys[qsizetype(i)]);
        if (!j) {
            out.push_back(
                {RowDifference::Kind::Removed, list, key, before.columns, before.rows[i], {}});
            continue;
        }
        afterTaken[*j] = true;
        std::vector<CellChange> changes =
            changesOf(columns, before, before.rows[i], after, after.rows[*j]);
        // Positions within the tolerance pair here, and differ in nothing.
        if (!changes.empty())
            out.push_back({RowDifference::Kind::Changed, list, key, {}, {}, std::move(changes)});
    }
    // New rows taken by neither pass are added, in their own order, after all removed and changed
    // rows of this list.
    for (size_t j = 0; j < after.rows.size(); ++j) {
        if (!afterTaken[j]) {
            out.push_back({RowDifference::Kind::Added,
                           list,
                           keyOf(after, keyCaptions, after.rows[j]),
                           after.columns,
                           after.rows[j],
                           {}});
        }
    }
}

struct Count {
    QString sheet;
    QString label;
    QString value;
};

// The protocol's "label: number" lines, each with the sheet whose section it stands in (a blank
// line ends a section; the workbook's counts follow the last one).
std::vector<Count> countsOf(const QStringList& protocol) {
    // A header like "3. Sheet-Name: Data" opens a section for Data; a count line may start with
    // spaces and dashes and ends in an integer, so "- Anzahl Shapes: 2" gives label "Anzahl
    // Shapes" and value "2".
    static const QRegularExpression sheetHeader(QStringLiteral("^\\d+\\. Sheet-Name: (.*)$"));
    static const QRegularExpression countLine(QStringLiteral("^[\\s-]*(.*\\S):\\s*(-?\\d+)$"));
    std::vector<Count> counts;
    QString sheet;
    for (const QString& line : protocol) {
        // Count lines after a blank line carry an empty sheet, which is how the workbook's own
        // counts are told apart.
        if (line.trimmed().isEmpty()) {
            sheet.clear();
            continue;
        }
        const QRegularExpressionMatch header = sheetHeader.match(line);
        if (header.hasMatch()) {
            sheet = header.captured(1);
            continue;
        }
        const QRegularExpressionMatch count = countLine.match(line);
        if (count.hasMatch())
            counts.push_back({sheet, count.captured(1), count.captured(2)});
    }
    return counts;
}

// Counts pair by sheet and label, a label found twice in a section in order.
void compareCounts(const QStringList& before, const QStringList& after,
                   std::vector<CountDifference>& out) {
    // Each count's key holds sheet, label and how often that pair came before, so two "Anzahl
    // Shapes" lines in one section become occurrences 0 and 1 and pair with the new side's 0 and
    // 1.
    const auto keyed = [](const std::vector<Count>& counts) {
        QHash<QString, int> seen;
        QStringList keys;
        for (const Count& c : counts) {
            const QString key = c.sheet + QChar(0x1F) + c.label;
            keys << key + QChar(0x1E) + QString::number(seen[key]++);
        }
        return keys;
    };
    const std::vector<Count> old = countsOf(before);
    const std::vector<Count> now = countsOf(after);
    const QStringList oldKeys = keyed(old);
    const QStringList nowKeys = keyed(now);
    QHash<QString, qsizetype> nowIndex;
    for (qsizetype j = 0; j < nowKeys.size(); ++j)
        nowIndex.insert(nowKeys[j], j);
    std::vector<bool> paired(now.size(), false);
    for (qsizetype i = 0; i < oldKeys.size(); ++i) {
        const Count& count = old[size_t(i)];
        const auto found = nowIndex.constFind(oldKeys[i]);
        // A count missing on the new side leaves value empty; the pattern demands digits, so a
        // parsed value is never empty and this case is always reported, with an empty after.
        QString value;
        if (found != nowIndex.constEnd()) {
            paired[size_t(*found)] = true;
            value = now[size_t(*found)].value;
        }
        if (value != count.value)
            out.push_back({count.sheet, count.label, count.value, value});
    }
    // New counts that no old key claimed are reported with an empty before, in the new protocol's
    // order.
    for (size_t j = 0; j < now.size(); ++j) {
        if (!paired[j])
            out.push_back({now[j].sheet, now[j].label, QString(), now[j].value});
    }
}

} // namespace

QStringList keyColumns(const QString& list) {
    static const QHash<QString, QStringList> keys = {
        {QStringLiteral("names"), {QStringLiteral("Name")}},
        {QStringLiteral("vba"), {QStringLiteral("Modul"), QStringLiteral("Name")}},
        {QStringLiteral("controls"),
         {QStringLiteral("Sheet-Name"), QStringLiteral("Art"), QStringLiteral("Adresse")}},
        {QStringLiteral("shapes"), {QStringLiteral("Sheet-Name"), QStringLiteral("Name")}},
        {QStringLiteral("charts"), {QStringLiteral("Sheet-Name")}},
        {QStringLiteral("formulas"), {QStringLiteral("Sheet-Name"), QStringLiteral("Adresse")}},
        {QStringLiteral("validations"), {QStringLiteral("Sheet-Name"), QStringLiteral("Adresse")}},
    };
    // An unknown name gets an empty list, which keyCaptionsFor treats as incomplete, falling back
    // to all columns.
    return keys.value(list);
}

bool sameCell(const QString& column, const QString& before, const QString& after) {
    if (before == after)
        return true;
    static const QStringList measures = {QStringLiteral("Left"), QStringLiteral("Top"),
                                         QStringLiteral("Width"), QStringLiteral("Height")};
    if (!measures.contains(column))
        return false;
    bool oldOk = false;
    bool newOk = false;
    const double old = before.toDouble(&oldOk);
    const double now = after.toDouble(&newOk);
    // Both texts must parse as numbers: "10" and "10.8" are the same, "10" and "11.5" are not, and
    // "10" against an empty cell differs.
    return oldOk && newOk && std::fabs(old - now) <= 1.0;
}

Differences compareInventories(const InventoryRecord& before, const InventoryRecord& after) {
    Differences differences;
    for (const QString& list : listNames(before, after))
        compareList(list, tableNamed(before, list), tableNamed(after, list), differences.rows);
    compareCounts(before.protocol, after.protocol, differences.counts);
    return differences;
}

} // namespace diff
