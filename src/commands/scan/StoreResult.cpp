#include "StoreResult.h"

#include "InventoryExport.h"
#include "Privacy.h"
#include "ReportList.h"
#include "ScanDatabase.h"
#include "ScanQueue.h"
#include "ScanSchema.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace scan {

namespace {

bool stillHeld(ScanDatabase& database, qint64 id, const QString& worker) {
    QSqlQuery query =
        database.exec(QStringLiteral("SELECT status, worker FROM contents WHERE id = ?%1")
                          .arg(database.isPostgres() ? QStringLiteral(" FOR UPDATE") : QString()),
                      {id});
    return query.next() && query.value(0).toString() == QLatin1String("running") &&
           query.value(1).toString() == worker;
}

// Rows go in statements of up to this many: a round trip per row would make PostgreSQL
// over the network the bottleneck.
constexpr int kRowsPerStatement = 100;

// INSERT of rows rows into table, values bound in order.
QString insertSql(const QString& table, const QString& rowColumn, const QStringList& columns,
                  int rows) {
    QStringList names{QStringLiteral("content_id"), rowColumn};
    for (const QString& column : columns)
        names << quoted(column);
    const QString row = QLatin1Char('(') +
                        QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                        QLatin1Char(')');
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(quoted(table), names.join(QStringLiteral(", ")),
             QStringList(rows, row).join(QStringLiteral(", ")));
}

// Inserts count rows, cells(i) giving the i-th row's cells, numbered from 1; each cell through
// privacy.
void insertRows(ScanDatabase& database, qint64 id, const QString& table, const QString& rowColumn,
                const QStringList& columns, int count, const std::function<QStringList(int)>& cells,
                const Privacy& privacy) {
    std::optional<QSqlQuery> full;
    for (int first = 0; first < count; first += kRowsPerStatement) {
        const int rows = std::min(kRowsPerStatement, count - first);
        QVariantList values;
        for (int i = first; i < first + rows; ++i) {
            values << id << i + 1;
            for (const QString& cell : cells(i))
                values << privacy.text(cell);
        }
        if (rows < kRowsPerStatement) {
            database.exec(insertSql(table, rowColumn, columns, rows), values);
            continue;
        }
        if (!full)
            full = database.prepare(insertSql(table, rowColumn, columns, rows));
        ScanDatabase::execPrepared(*full, values);
    }
}

void deleteRows(ScanDatabase& database, qint64 id) {
    database.exec(QStringLiteral("DELETE FROM protocol WHERE content_id = ?"), {id});
    for (const ListTable& table : listTables())
        database.exec(QStringLiteral("DELETE FROM %1 WHERE content_id = ?").arg(quoted(table.name)),
                      {id});
}

void insertProtocol(ScanDatabase& database, qint64 id, const QStringList& lines,
                    const Privacy& privacy) {
    insertRows(
        database, id, QStringLiteral("protocol"), QStringLiteral("line_no"),
        {QStringLiteral("text")}, int(lines.size()),
        [&lines](int i) { return QStringList{lines[i]}; }, privacy);
}

void insertLists(ScanDatabase& database, qint64 id, const ReportLists& lists,
                 const Privacy& privacy) {
    const auto exported = exportedLists(lists);
    const std::vector<ListTable>& tables = listTables();
    for (size_t t = 0; t < tables.size(); ++t) {
        const ReportList& list = *exported[t].second;
        insertRows(
            database, id, tables[t].name, QStringLiteral("row_no"), tables[t].columns, list.rows(),
            [&list](int row) { return list.rowTexts(row); }, privacy);
    }
}

} // namespace

bool storeResult(ScanDatabase& database, qint64 contentId, const QString& worker,
                 const WorkbookResult& result, const Privacy& privacy) {
    database.begin();
    try {
        if (!stillHeld(database, contentId, worker)) {
            database.rollback();
            return false;
        }
        deleteRows(database, contentId);
        insertProtocol(database, contentId, result.protocol, privacy);
        if (result.error.isEmpty())
            insertLists(database, contentId, result.lists, privacy);
        const bool done = result.error.isEmpty();
        database.exec(
            QStringLiteral("UPDATE contents SET status = ?, failure = ?, error = ?, finished = ?, "
                           "seconds = ? WHERE id = ?"),
            {done ? QStringLiteral("done") : QStringLiteral("failed"),
             done ? QVariant() : QVariant(failureCode(result.failure.value_or(Failure::Engine))),
             done ? QVariant() : QVariant(privacy.text(result.error)),
             timeText(QDateTime::currentDateTimeUtc()), result.seconds, contentId});
        database.commit();
    } catch (...) {
        database.rollback();
        throw;
    }
    return true;
}

} // namespace scan
