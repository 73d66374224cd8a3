#include "DiffReport.h"

#include "DifferenceTexts.h"

#include <map>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace diff {

namespace {

QString quoted(const QString& text) {
    return QStringLiteral("„%1“").arg(text);
}

QString changesText(const RowDifference& row) {
    QStringList cells;
    for (const CellChange& change : row.changes) {
        cells << QStringLiteral("%1 %2 → %3")
                     .arg(change.column, quoted(change.before), quoted(change.after));
    }
    return cells.join(QStringLiteral(", "));
}

QString rowLine(const RowDifference& row) {
    switch (row.kind) {
    case RowDifference::Kind::Added:
        return QStringLiteral("  hinzugefügt  %1: %2").arg(keyText(row.key), rowCellsText(row));
    case RowDifference::Kind::Removed:
        return QStringLiteral("  entfernt     %1: %2").arg(keyText(row.key), rowCellsText(row));
    case RowDifference::Kind::Changed:
        break;
    }
    return QStringLiteral("  geändert     %1: %2").arg(keyText(row.key), changesText(row));
}

QJsonObject cellsObject(const QStringList& columns, const QStringList& cells) {
    QJsonObject object;
    for (qsizetype i = 0; i < columns.size(); ++i)
        object.insert(columns[i], cells.value(i));
    return object;
}

QJsonObject rowObject(const RowDifference& row) {
    const QStringList keyCaptions = keyColumns(row.list);
    QJsonObject object;
    if (keyCaptions.size() == row.key.size()) {
        object.insert(QStringLiteral("key"), cellsObject(keyCaptions, row.key));
    } else {
        object.insert(QStringLiteral("key"), QJsonArray::fromStringList(row.key));
    }
    if (row.kind != RowDifference::Kind::Changed) {
        object.insert(QStringLiteral("row"), cellsObject(row.columns, row.cells));
        return object;
    }
    QJsonArray cells;
    for (const CellChange& change : row.changes) {
        cells.append(QJsonObject{{QStringLiteral("column"), change.column},
                                 {QStringLiteral("old"), change.before},
                                 {QStringLiteral("new"), change.after}});
    }
    object.insert(QStringLiteral("cells"), cells);
    return object;
}

QString kindKey(RowDifference::Kind kind) {
    switch (kind) {
    case RowDifference::Kind::Added:
        return QStringLiteral("added");
    case RowDifference::Kind::Removed:
        return QStringLiteral("removed");
    case RowDifference::Kind::Changed:
        break;
    }
    return QStringLiteral("changed");
}

const QString kReasonIndent = QStringLiteral("               Grund: ");

QStringList headerLines(const QString& oldFile, const QString& newFile) {
    return {QStringLiteral("Vergleich von %1 (alt) mit %2 (neu)")
                .arg(quoted(oldFile), quoted(newFile))};
}

// The rows under their lists' titles, then the counts under "Protokoll:"; with reasons, each
// difference's on the line after it.
void appendSections(QStringList& lines, const Differences& differences,
                    const QStringList* rowReasons, const QStringList* countReasons) {
    QString list;
    for (size_t i = 0; i < differences.rows.size(); ++i) {
        const RowDifference& row = differences.rows[i];
        if (row.list != list) {
            list = row.list;
            lines << QString() << listTitle(list) + QLatin1Char(':');
        }
        lines << rowLine(row);
        if (rowReasons)
            lines << kReasonIndent + rowReasons->value(qsizetype(i));
    }
    if (!differences.counts.empty())
        lines << QString() << QStringLiteral("Protokoll:");
    for (size_t i = 0; i < differences.counts.size(); ++i) {
        const CountDifference& count = differences.counts[i];
        lines << QStringLiteral("  geändert     %1, %2: %3 → %4")
                     .arg(countPlace(count), count.label, countValue(count.before),
                          countValue(count.after));
        if (countReasons)
            lines << kReasonIndent + countReasons->value(qsizetype(i));
    }
}

// Each list's rows by kind; with reasons, each row carries its own.
QJsonObject listsObject(const Differences& differences, const QStringList* reasons) {
    // Gathered before they go into the objects (which copy).
    std::map<QString, std::map<QString, QJsonArray>> byList;
    for (size_t i = 0; i < differences.rows.size(); ++i) {
        const RowDifference& row = differences.rows[i];
        QJsonObject object = rowObject(row);
        if (reasons)
            object.insert(QStringLiteral("reason"), reasons->value(qsizetype(i)));
        byList[row.list][kindKey(row.kind)].append(object);
    }
    QJsonObject lists;
    for (const auto& [list, kinds] : byList) {
        QJsonObject object;
        for (const auto& [kind, rows] : kinds)
            object.insert(kind, rows);
        lists.insert(list, object);
    }
    return lists;
}

QJsonArray countsArray(const Differences& differences, const QStringList* reasons) {
    QJsonArray counts;
    for (size_t i = 0; i < differences.counts.size(); ++i) {
        const CountDifference& count = differences.counts[i];
        QJsonObject object{{QStringLiteral("sheet"), count.sheet},
                           {QStringLiteral("count"), count.label},
                           {QStringLiteral("old"), count.before},
                           {QStringLiteral("new"), count.after}};
        if (reasons)
            object.insert(QStringLiteral("reason"), reasons->value(qsizetype(i)));
        counts.append(object);
    }
    return counts;
}

QJsonObject documentOf(const Differences& differences, const QString& oldFile,
                       const QString& newFile) {
    return {
        {QStringLiteral("old"), oldFile},
        {QStringLiteral("new"), newFile},
        {QStringLiteral("differences"),
         qint64(differences.rows.size() + differences.counts.size())},
        {QStringLiteral("lists"), listsObject(differences, nullptr)},
        {QStringLiteral("protocol"), countsArray(differences, nullptr)},
    };
}

} // namespace

QByteArray differencesText(const Differences& differences, const QString& oldFile,
                           const QString& newFile) {
    QStringList lines = headerLines(oldFile, newFile);
    appendSections(lines, differences, nullptr, nullptr);
    lines << QString();
    lines << (differences.empty() ? QStringLiteral("Keine Unterschiede.")
                                  : summaryText(differences));
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

QByteArray differencesText(const SeparatedDifferences& separated, const QString& oldFile,
                           const QString& newFile) {
    QStringList lines = headerLines(oldFile, newFile);
    appendSections(lines, separated.rest, nullptr, nullptr);
    const qsizetype byFormats = separated.byFormats.rows.size() + separated.byFormats.counts.size();
    if (byFormats > 0) {
        lines << QString() << QStringLiteral("Durch die Dateiformate bedingt:");
        appendSections(lines, separated.byFormats, &separated.rowReasons, &separated.countReasons);
    }
    lines << QString();
    if (separated.rest.empty() && byFormats == 0) {
        lines << QStringLiteral("Keine Unterschiede.");
    } else if (separated.rest.empty()) {
        lines << QStringLiteral("Keine Unterschiede außer %1 durch die Dateiformate bedingten.")
                     .arg(byFormats);
    } else if (byFormats == 0) {
        lines << summaryText(separated.rest);
    } else {
        QString summary = summaryText(separated.rest);
        summary.chop(1);
        lines << QStringLiteral("%1; dazu %2 durch die Dateiformate bedingte.")
                     .arg(summary)
                     .arg(byFormats);
    }
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

QByteArray differencesJson(const Differences& differences, const QString& oldFile,
                           const QString& newFile) {
    return QJsonDocument(documentOf(differences, oldFile, newFile)).toJson(QJsonDocument::Indented);
}

QByteArray differencesJson(const SeparatedDifferences& separated, const QString& oldFile,
                           const QString& newFile) {
    QJsonObject document = documentOf(separated.rest, oldFile, newFile);
    const Differences& byFormats = separated.byFormats;
    document.insert(
        QStringLiteral("formats"),
        QJsonObject{
            {QStringLiteral("differences"),
             qint64(byFormats.rows.size() + byFormats.counts.size())},
            {QStringLiteral("lists"), listsObject(byFormats, &separated.rowReasons)},
            {QStringLiteral("protocol"), countsArray(byFormats, &separated.countReasons)},
        });
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

} // namespace diff
