#include "StoreResult.h"

#include "InventoryExport.h"
#include "ReportList.h"
#include "ScanDatabase.h"
#include "ScanQueue.h"
#include "ScanSchema.h"

namespace scan {

namespace {

bool stillHeld(ScanDatabase& database, qint64 id, const QString& worker) {
    QSqlQuery query = database.exec(
        QStringLiteral("SELECT status, worker FROM workbooks WHERE id = ?%1")
            .arg(database.isPostgres() ? QStringLiteral(" FOR UPDATE") : QString()),
        {id});
    return query.next() && query.value(0).toString() == QLatin1String("running") &&
           query.value(1).toString() == worker;
}

QString insertSql(const QString& table, const QString& rowColumn, const QStringList& columns) {
    QStringList names{QStringLiteral("workbook_id"), rowColumn};
    for (const QString& column : columns)
        names << quoted(column);
    const QStringList marks(names.size(), QStringLiteral("?"));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quoted(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

void deleteRows(ScanDatabase& database, qint64 id) {
    database.exec(QStringLiteral("DELETE FROM protocol WHERE workbook_id = ?"), {id});
    for (const ListTable& table : listTables())
        database.exec(QStringLiteral("DELETE FROM %1 WHERE workbook_id = ?").arg(quoted(table.name)),
                      {id});
}

void insertProtocol(ScanDatabase& database, qint64 id, const QStringList& lines) {
    QSqlQuery insert = database.prepare(
        insertSql(QStringLiteral("protocol"), QStringLiteral("line_no"), {QStringLiteral("text")}));
    for (qsizetype i = 0; i < lines.size(); ++i)
        ScanDatabase::execPrepared(insert, {id, int(i + 1), lines[i]});
}

void insertLists(ScanDatabase& database, qint64 id, const ReportLists& lists) {
    const auto exported = exportedLists(lists);
    const std::vector<ListTable>& tables = listTables();
    for (size_t t = 0; t < tables.size(); ++t) {
        const ReportList& list = *exported[t].second;
        if (list.rows() == 0)
            continue;
        QSqlQuery insert =
            database.prepare(insertSql(tables[t].name, QStringLiteral("row_no"), tables[t].columns));
        for (int row = 0; row < list.rows(); ++row) {
            QVariantList values{id, row + 1};
            for (const QString& cell : list.rowTexts(row))
                values << cell;
            ScanDatabase::execPrepared(insert, values);
        }
    }
}

} // namespace

bool storeResult(ScanDatabase& database, const Claim& claim, const QString& worker,
                 const WorkbookResult& result) {
    database.begin();
    try {
        if (!stillHeld(database, claim.id, worker)) {
            database.rollback();
            return false;
        }
        deleteRows(database, claim.id);
        insertProtocol(database, claim.id, result.protocol);
        if (result.error.isEmpty())
            insertLists(database, claim.id, result.lists);
        database.exec(
            QStringLiteral("UPDATE workbooks SET status = ?, error = ?, finished = ?, seconds = ?, "
                           "sha256 = ? WHERE id = ?"),
            {result.error.isEmpty() ? QStringLiteral("done") : QStringLiteral("failed"),
             result.error.isEmpty() ? QVariant() : QVariant(result.error),
             timeText(QDateTime::currentDateTimeUtc()), result.seconds,
             result.sha256.isEmpty() ? QVariant() : QVariant(result.sha256), claim.id});
        database.commit();
    } catch (...) {
        database.rollback();
        throw;
    }
    return true;
}

} // namespace scan
