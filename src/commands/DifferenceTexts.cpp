/*
 * Words the parts of a comparison in German, one function per part, so that the text report and
 * the window's list of differences read alike; summaryText tallies a whole Differences.
 */
#include "DifferenceTexts.h"

#include "ListDescriptions.h"

namespace diff {

namespace {

// Counts rows, not cell changes: a changed row with three changed cells counts once.
int countOf(const Differences& differences, RowDifference::Kind kind) {
    int n = 0;
    for (const RowDifference& row : differences.rows)
        n += row.kind == kind ? 1 : 0;
    return n;
}

} // namespace

QString listTitle(const QString& list) {
    for (const ListDescription& description : listDescriptions()) {
        if (description.exportKey == list)
            return description.title;
    }
    // An export key without description stands as itself rather than as an empty title.
    return list;
}

QString kindText(RowDifference::Kind kind) {
    switch (kind) {
    case RowDifference::Kind::Added:
        return QStringLiteral("hinzugefügt");
    case RowDifference::Kind::Removed:
        return QStringLiteral("entfernt");
    case RowDifference::Kind::Changed:
        // Changed leaves the switch for the final return, so any value the switch does not name
        // also reads "geändert".
        break;
    }
    return QStringLiteral("geändert");
}

QString keyText(const QStringList& key) {
    QStringList shown;
    // {"Daten", ""} reads "Daten / (leer)", so an empty key part stays visible; an empty key gives
    // an empty string.
    for (const QString& part : key)
        shown << (part.isEmpty() ? QStringLiteral("(leer)") : part);
    return shown.join(QStringLiteral(" / "));
}

QString rowCellsText(const RowDifference& row) {
    QStringList cells;
    // Caption i goes with cell i; a missing cell reads as empty quotes, and cells beyond the
    // captions are left out.
    for (qsizetype i = 0; i < row.columns.size(); ++i)
        cells << QStringLiteral("%1 „%2“").arg(row.columns[i], row.cells.value(i));
    return cells.join(QStringLiteral(", "));
}

QString countPlace(const CountDifference& count) {
    return count.sheet.isEmpty() ? QStringLiteral("Arbeitsmappe")
                                 : QStringLiteral("Sheet %1").arg(count.sheet);
}

QString countValue(const QString& value) {
    return value.isEmpty() ? QStringLiteral("–") : value;
}

QString summaryText(const Differences& differences) {
    // The total adds rows and counts: 1 added row, 2 changed rows and 1 count give "4
    // Unterschiede: 1 hinzugefügt, 0 entfernt, 2 geändert, 1 Zählungen im Protokoll."
    return QStringLiteral("%1 Unterschiede: %2 hinzugefügt, %3 entfernt, %4 geändert, %5 "
                          "Zählungen im Protokoll.")
        .arg(differences.rows.size() + differences.counts.size())
        .arg(countOf(differences, RowDifference::Kind::Added))
        .arg(countOf(differences, RowDifference::Kind::Removed))
        .arg(countOf(differences, RowDifference::Kind::Changed))
        .arg(differences.counts.size());
}

} // namespace diff
