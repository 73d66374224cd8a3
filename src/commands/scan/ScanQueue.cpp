#include "ScanQueue.h"

#include "ScanDatabase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QSysInfo>

namespace scan {

namespace {

struct Known {
    qint64 id = 0;
    qint64 size = 0;
    QString mtime;
    QString sha256;
    QString status;
};

QHash<QString, Known> knownWorkbooks(ScanDatabase& database) {
    QHash<QString, Known> known;
    QSqlQuery query = database.exec(
        QStringLiteral("SELECT id, path, size, mtime, sha256, status FROM workbooks"));
    while (query.next()) {
        known.insert(query.value(1).toString(),
                     {query.value(0).toLongLong(), query.value(2).toLongLong(),
                      query.value(3).toString(), query.value(4).toString(),
                      query.value(5).toString()});
    }
    return known;
}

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

QString fileSha256(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

Registered registerWorkbooks(ScanDatabase& database, const std::vector<WorkbookFile>& files) {
    Registered registered;
    database.begin();
    try {
        const QHash<QString, Known> known = knownWorkbooks(database);
        // Another scan may enter the same path at the same time, or finish a workbook between
        // reading and writing here: what it wrote stays.
        QSqlQuery insert = database.prepare(QStringLiteral(
            "INSERT INTO workbooks (path, size, mtime, status) VALUES (?, ?, ?, 'pending') "
            "ON CONFLICT (path) DO NOTHING RETURNING id"));
        QSqlQuery idOf =
            database.prepare(QStringLiteral("SELECT id FROM workbooks WHERE path = ?"));
        QSqlQuery requeue = database.prepare(QStringLiteral(
            "UPDATE workbooks SET size = ?, mtime = ?, status = 'pending', error = NULL, "
            "worker = NULL WHERE id = ? AND status = ?"));
        QSqlQuery touch = database.prepare(
            QStringLiteral("UPDATE workbooks SET size = ?, mtime = ? WHERE id = ?"));
        for (const WorkbookFile& file : files) {
            const auto it = known.constFind(file.path);
            if (it == known.cend()) {
                ScanDatabase::execPrepared(insert, {file.path, file.size, file.mtime});
                // Each statement is finished after its row: SQLite commits none in progress.
                if (insert.next()) {
                    registered.ids.insert(insert.value(0).toLongLong());
                    ++registered.queued;
                } else {
                    ScanDatabase::execPrepared(idOf, {file.path});
                    if (idOf.next())
                        registered.ids.insert(idOf.value(0).toLongLong());
                    idOf.finish();
                }
                insert.finish();
                continue;
            }
            registered.ids.insert(it->id);
            if (it->status == QLatin1String("running"))
                continue;
            if (it->status == QLatin1String("pending")) {
                ++registered.queued;
                continue;
            }
            if (it->status == QLatin1String("done")) {
                if (it->size == file.size && it->mtime == file.mtime) {
                    ++registered.unchanged;
                    continue;
                }
                if (!it->sha256.isEmpty() && fileSha256(file.path) == it->sha256) {
                    ScanDatabase::execPrepared(touch, {file.size, file.mtime, it->id});
                    ++registered.unchanged;
                    continue;
                }
            }
            ScanDatabase::execPrepared(requeue, {file.size, file.mtime, it->id, it->status});
            ++registered.queued;
        }
        database.commit();
    } catch (...) {
        database.rollback();
        throw;
    }
    return registered;
}

int reclaimDeadLocalClaims(ScanDatabase& database) {
    const QString prefix = hostName() + QLatin1Char(':');
    QSqlQuery query =
        database.exec(QStringLiteral("SELECT id, worker FROM workbooks WHERE status = 'running'"));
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
        releaseClaim(database, {id, {}}, worker);
    return int(dead.size());
}

std::optional<Claim> claimNext(ScanDatabase& database, const QString& worker,
                               const QDateTime& staleBefore) {
    const QString sql = QStringLiteral(
        "UPDATE workbooks SET status = 'running', worker = ?, started = ?, error = NULL "
        "WHERE id = (SELECT id FROM workbooks WHERE status = 'pending' OR (status = 'running' "
        "AND started < ?) ORDER BY id LIMIT 1%1) RETURNING id, path");
    QSqlQuery query = database.exec(
        sql.arg(database.isPostgres() ? QStringLiteral(" FOR UPDATE SKIP LOCKED") : QString()),
        {worker, timeText(QDateTime::currentDateTimeUtc()), timeText(staleBefore)});
    if (!query.next())
        return std::nullopt;
    const Claim claim{query.value(0).toLongLong(), query.value(1).toString()};
    query.finish();
    return claim;
}

int claimable(ScanDatabase& database, const QDateTime& staleBefore) {
    QSqlQuery query =
        database.exec(QStringLiteral("SELECT count(*) FROM workbooks WHERE status = 'pending' OR "
                                     "(status = 'running' AND started < ?)"),
                      {timeText(staleBefore)});
    return query.next() ? query.value(0).toInt() : 0;
}

void releaseClaim(ScanDatabase& database, const Claim& claim, const QString& worker) {
    database.exec(QStringLiteral("UPDATE workbooks SET status = 'pending', worker = NULL, "
                                 "started = NULL WHERE id = ? AND status = 'running' AND "
                                 "worker = ?"),
                  {claim.id, worker});
}

void failClaim(ScanDatabase& database, qint64 id, const QString& worker, const QString& reason) {
    database.exec(QStringLiteral("UPDATE workbooks SET status = 'failed', error = ?, finished = ? "
                                 "WHERE id = ? AND status = 'running' AND worker = ?"),
                  {reason, timeText(QDateTime::currentDateTimeUtc()), id, worker});
}

} // namespace scan
