#include "DiffReport.h"

#include "ListDescriptions.h"

#include <map>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace diff {

namespace {

QString titleOf(const QString& list) {
    for (const ListDescription& description : listDescriptions()) {
        if (description.exportKey == list)
            return description.title;
    }
    return list;
}

QString quoted(const QString& text) {
    return QStringLiteral("„%1“").arg(text);
}

QString keyText(const QStringList& key) {
    QStringList shown;
    for (const QString& part : key)
        shown << (part.isEmpty() ? QStringLiteral("(leer)") : part);
    return shown.join(QStringLiteral(" / "));
}

QString rowText(const RowDifference& row) {
    QStringList cells;
    for (qsizetype i = 0; i < row.columns.size(); ++i)
        cells << QStringLiteral("%1 %2").arg(row.columns[i], quoted(row.cells.value(i)));
    return cells.join(QStringLiteral(", "));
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
        return QStringLiteral("  hinzugefügt  %1: %2").arg(keyText(row.key), rowText(row));
    case RowDifference::Kind::Removed:
        return QStringLiteral("  entfernt     %1: %2").arg(keyText(row.key), rowText(row));
    case RowDifference::Kind::Changed:
        break;
    }
    return QStringLiteral("  geändert     %1: %2").arg(keyText(row.key), changesText(row));
}

QString countValue(const QString& value) {
    return value.isEmpty() ? QStringLiteral("–") : value;
}

int countOf(const Differences& differences, RowDifference::Kind kind) {
    int n = 0;
    for (const RowDifference& row : differences.rows)
        n += row.kind == kind ? 1 : 0;
    return n;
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

} // namespace

QByteArray differencesText(const Differences& differences, const QString& oldFile,
                           const QString& newFile) {
    QStringList lines;
    lines << QStringLiteral("Vergleich von %1 (alt) mit %2 (neu)")
                 .arg(quoted(oldFile), quoted(newFile));
    QString list;
    for (const RowDifference& row : differences.rows) {
        if (row.list != list) {
            list = row.list;
            lines << QString() << titleOf(list) + QLatin1Char(':');
        }
        lines << rowLine(row);
    }
    if (!differences.counts.empty())
        lines << QString() << QStringLiteral("Protokoll:");
    for (const CountDifference& count : differences.counts) {
        const QString where = count.sheet.isEmpty() ? QStringLiteral("Arbeitsmappe")
                                                    : QStringLiteral("Sheet %1").arg(count.sheet);
        lines << QStringLiteral("  geändert     %1, %2: %3 → %4")
                     .arg(where, count.label, countValue(count.before), countValue(count.after));
    }
    lines << QString();
    if (differences.empty()) {
        lines << QStringLiteral("Keine Unterschiede.");
    } else {
        lines << QStringLiteral("%1 Unterschiede: %2 hinzugefügt, %3 entfernt, %4 geändert, %5 "
                                "Zählungen im Protokoll.")
                     .arg(differences.rows.size() + differences.counts.size())
                     .arg(countOf(differences, RowDifference::Kind::Added))
                     .arg(countOf(differences, RowDifference::Kind::Removed))
                     .arg(countOf(differences, RowDifference::Kind::Changed))
                     .arg(differences.counts.size());
    }
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

QByteArray differencesJson(const Differences& differences, const QString& oldFile,
                           const QString& newFile) {
    // Each list's rows by kind, gathered before they go into the objects (which copy).
    std::map<QString, std::map<QString, QJsonArray>> byList;
    for (const RowDifference& row : differences.rows)
        byList[row.list][kindKey(row.kind)].append(rowObject(row));
    QJsonObject lists;
    for (const auto& [list, kinds] : byList) {
        QJsonObject object;
        for (const auto& [kind, rows] : kinds)
            object.insert(kind, rows);
        lists.insert(list, object);
    }
    QJsonArray counts;
    for (const CountDifference& count : differences.counts) {
        counts.append(QJsonObject{{QStringLiteral("sheet"), count.sheet},
                                  {QStringLiteral("count"), count.label},
                                  {QStringLiteral("old"), count.before},
                                  {QStringLiteral("new"), count.after}});
    }
    const QJsonObject document{
        {QStringLiteral("old"), oldFile},
        {QStringLiteral("new"), newFile},
        {QStringLiteral("differences"),
         qint64(differences.rows.size() + differences.counts.size())},
        {QStringLiteral("lists"), lists},
        {QStringLiteral("protocol"), counts},
    };
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

} // namespace diff
