#include "ScanDatabase.h"

#include <atomic>
#include <QSqlError>

namespace scan {

namespace {

QString failure(const QString& what, const QSqlError& error) {
    return QStringLiteral("Datenbank: %1 – %2").arg(what, error.text());
}

QString connectionName() {
    static std::atomic<int> next{0};
    return QStringLiteral("mappenlupe-scan-%1").arg(next++);
}

} // namespace

ScanDatabase::ScanDatabase(const DatabaseTarget& target)
    : m_kind(target.kind), m_name(connectionName()) {
    if (m_kind == DatabaseTarget::Kind::Sqlite) {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(target.sqliteFile);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=600000"));
    } else {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        m_db.setHostName(target.host);
        if (target.port > 0)
            m_db.setPort(target.port);
        m_db.setUserName(target.user);
        m_db.setPassword(target.password);
        m_db.setDatabaseName(target.database);
    }
    if (!m_db.isValid())
        throw DatabaseError(
            QStringLiteral("Datenbank: Der Qt-SQL-Treiber %1 fehlt.").arg(m_db.driverName()));
    if (!m_db.open())
        throw DatabaseError(failure(QStringLiteral("Verbindung fehlgeschlagen"), m_db.lastError()));
    if (m_kind == DatabaseTarget::Kind::Sqlite) {
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    } else {
        exec(QStringLiteral("SET client_min_messages TO WARNING"));
        // A commit need not wait for the disk: a server crash may lose the last workbooks
        // stored, never half of one, and the next scan does them again.
        exec(QStringLiteral("SET synchronous_commit TO OFF"));
    }
}

ScanDatabase::~ScanDatabase() {
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

QSqlQuery ScanDatabase::exec(const QString& sql, const QVariantList& values) {
    if (!values.isEmpty()) {
        QSqlQuery query = prepare(sql);
        execPrepared(query, values);
        return query;
    }
    // Unprepared: PostgreSQL prepares no BEGIN, SET or CREATE.
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        throw DatabaseError(failure(sql.section(QLatin1Char(' '), 0, 2), query.lastError()));
    return query;
}

QSqlQuery ScanDatabase::prepare(const QString& sql) {
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DatabaseError(failure(sql.section(QLatin1Char(' '), 0, 2), query.lastError()));
    return query;
}

void ScanDatabase::execPrepared(QSqlQuery& query, const QVariantList& values) {
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values[i]);
    if (!query.exec())
        throw DatabaseError(
            failure(query.lastQuery().section(QLatin1Char(' '), 0, 2), query.lastError()));
}

void ScanDatabase::begin() {
    exec(m_kind == DatabaseTarget::Kind::Sqlite ? QStringLiteral("BEGIN IMMEDIATE")
                                                : QStringLiteral("BEGIN"));
}

void ScanDatabase::commit() {
    exec(QStringLiteral("COMMIT"));
}

void ScanDatabase::rollback() {
    QSqlQuery query(m_db);
    query.exec(QStringLiteral("ROLLBACK"));
}

} // namespace scan
