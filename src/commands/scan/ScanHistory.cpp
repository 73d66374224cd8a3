#include "ScanHistory.h"

#include "ScanDatabase.h"
#include "ScanQueue.h"

#include <QSysInfo>

namespace scan {

qint64 beginScan(ScanDatabase& database, bool quickOnly, bool withoutNames) {
    QSqlQuery query = database.exec(
        QStringLiteral("INSERT INTO scans (host, started, quick_only, without_names) VALUES (?, "
                       "?, ?, ?) RETURNING id"),
        {QSysInfo::machineHostName(), timeText(QDateTime::currentDateTimeUtc()), int(quickOnly),
         int(withoutNames)});
    query.next();
    const qint64 id = query.value(0).toLongLong();
    query.finish();
    return id;
}

void finishScan(ScanDatabase& database, const ScanRecord& record) {
    database.exec(
        QStringLiteral("UPDATE scans SET finished = ?, files = ?, files_read = ?, bytes_read = ?, "
                       "quick_seconds = ?, contents_done = ?, contents_failed = ?, deep_seconds "
                       "= ?, seconds = ? WHERE id = ?"),
        {timeText(QDateTime::currentDateTimeUtc()), record.files, record.filesRead,
         record.bytesRead, record.quickSeconds, record.contentsDone, record.contentsFailed,
         record.deepSeconds, record.seconds, record.id});
}

std::vector<ScanRecord> readScans(ScanDatabase& database) {
    QSqlQuery query = database.exec(QStringLiteral(
        "SELECT id, host, started, finished, quick_only, without_names, files, files_read, "
        "bytes_read, quick_seconds, contents_done, contents_failed, deep_seconds, seconds FROM "
        "scans ORDER BY id DESC"));
    std::vector<ScanRecord> scans;
    while (query.next()) {
        ScanRecord record;
        record.id = query.value(0).toLongLong();
        record.host = query.value(1).toString();
        record.started = QDateTime::fromString(query.value(2).toString(), Qt::ISODateWithMs);
        record.finished = QDateTime::fromString(query.value(3).toString(), Qt::ISODateWithMs);
        record.quickOnly = query.value(4).toInt() != 0;
        record.withoutNames = query.value(5).toInt() != 0;
        record.files = query.value(6).toInt();
        record.filesRead = query.value(7).toInt();
        record.bytesRead = query.value(8).toLongLong();
        record.quickSeconds = query.value(9).toDouble();
        record.contentsDone = query.value(10).toInt();
        record.contentsFailed = query.value(11).toInt();
        record.deepSeconds = query.value(12).toDouble();
        record.seconds = query.value(13).toDouble();
        scans.push_back(record);
    }
    return scans;
}

} // namespace scan
