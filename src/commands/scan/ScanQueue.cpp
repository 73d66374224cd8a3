#include "ScanQueue.h"

#include "ScanDatabase.h"

#include <QFile>
#include <QSysInfo>

namespace scan {

namespace {

QString hostName() {
    static const QString name = QSysInfo::machineHostName();
    return name;
}

// A worker of a scan still runs under this process id: not gone, not a zombie left by a killed
// parent, and not another program that got the id again.
bool workerRuns(qint64 pid) {
    const QString proc = QStringLiteral("/proc/%1/").arg(pid);
    QFile stat(proc + QStringLiteral("stat"));
    QFile commandLine(proc + QStringLiteral("cmdline"));
    if (!stat.open(QIODevice::ReadOnly) || !commandLine.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) state ...": the name may hold blanks and parentheses.
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    const char state = end >= 0 && end + 2 < line.size() ? line[end + 2] : 'X';
    return state != 'Z' && state != 'X' &&
           commandLine.readAll().split('\0').contains(QByteArrayLiteral("scan-worker"));
}

} // namespace

QString workerName(qint64 pid) {
    return hostName() + QLatin1Char(':') + QString::number(pid);
}

QString timeText(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

int reclaimDeadLocalClaims(ScanDatabase& database) {
    const QString prefix = hostName() + QLatin1Char(':');
    QSqlQuery query =
        database.exec(QStringLiteral("SELECT id, worker FROM contents WHERE status = 'running'"));
    std::vector<std::pair<qint64, QString>> dead;
    while (query.next()) {
        const QString worker = query.value(1).toString();
        if (!worker.startsWith(prefix))
            continue;
        bool ok = false;
        const qint64 pid = worker.mid(prefix.size()).toLongLong(&ok);
        if (ok && pid > 0 && !workerRuns(pid))
            dead.emplace_back(query.value(0).toLongLong(), worker);
    }
    query.finish();
    for (const auto& [id, worker] : dead)
        releaseClaim(database, id, worker);
    return int(dead.size());
}

std::optional<Claim> claimNext(ScanDatabase& database, const QString& worker,
                               const QDateTime& staleBefore, const QSet<qint64>& skipped) {
    QStringList passedOver;
    for (const qint64 id : skipped)
        passedOver << QString::number(id);
    const QString sql = QStringLiteral(
        "UPDATE contents SET status = 'running', worker = ?, started = ?, error = NULL, "
        "failure = NULL WHERE id = (SELECT id FROM contents WHERE (status = 'pending' OR "
        "(status = 'running' AND started < ?))%1 ORDER BY id LIMIT 1%2) RETURNING id, sha256");
    QSqlQuery query = database.exec(
        sql.arg(passedOver.isEmpty()
                    ? QString()
                    : QStringLiteral(" AND id NOT IN (%1)").arg(passedOver.join(QLatin1Char(','))),
                database.isPostgres() ? QStringLiteral(" FOR UPDATE SKIP LOCKED") : QString()),
        {worker, timeText(QDateTime::currentDateTimeUtc()), timeText(staleBefore)});
    if (!query.next())
        return std::nullopt;
    const Claim claim{query.value(0).toLongLong(), query.value(1).toString()};
    query.finish();
    return claim;
}

QStringList pathsOf(ScanDatabase& database, qint64 contentId) {
    QSqlQuery query = database.exec(
        QStringLiteral("SELECT path FROM workbooks WHERE content_id = ? ORDER BY id"), {contentId});
    QStringList paths;
    while (query.next())
        paths << query.value(0).toString();
    return paths;
}

int claimable(ScanDatabase& database, const QDateTime& staleBefore) {
    QSqlQuery query =
        database.exec(QStringLiteral("SELECT count(*) FROM contents WHERE status = 'pending' OR "
                                     "(status = 'running' AND started < ?)"),
                      {timeText(staleBefore)});
    return query.next() ? query.value(0).toInt() : 0;
}

void releaseClaim(ScanDatabase& database, qint64 id, const QString& worker) {
    database.exec(QStringLiteral("UPDATE contents SET status = 'pending', worker = NULL, "
                                 "started = NULL WHERE id = ? AND status = 'running' AND "
                                 "worker = ?"),
                  {id, worker});
}

void failClaim(ScanDatabase& database, qint64 id, const QString& worker, const QString& failure,
               const QString& reason) {
    database.exec(QStringLiteral("UPDATE contents SET status = 'failed', failure = ?, error = ?, "
                                 "finished = ? WHERE id = ? AND status = 'running' AND worker = ?"),
                  {failure, reason, timeText(QDateTime::currentDateTimeUtc()), id, worker});
}

} // namespace scan
