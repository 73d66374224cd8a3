#pragma once

#include "DatabaseTarget.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <stdexcept>

namespace scan {

// A statement the database refused, or a connection it did not give; German.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// This process's connection to the scan database (Qt SQL: QSQLITE or QPSQL). A SQLite file is
// shared by the workers of one machine: write-ahead log, and a writer waits for another instead
// of failing. Neither waits for the disk at each commit (SQLite: synchronous=NORMAL in WAL
// mode; PostgreSQL: synchronous_commit off): a crash of the machine may lose the last workbooks
// stored, never half of one.
class ScanDatabase {
public:
    // Opens the database (a SQLite file is made when missing); throws DatabaseError.
    explicit ScanDatabase(const DatabaseTarget& target);
    ~ScanDatabase();
    ScanDatabase(const ScanDatabase&) = delete;
    ScanDatabase& operator=(const ScanDatabase&) = delete;

    bool isPostgres() const { return m_kind == DatabaseTarget::Kind::Postgres; }
    QSqlDatabase& db() { return m_db; }

    // Runs a statement with its values bound in order (prepared only when there are values);
    // throws DatabaseError.
    QSqlQuery exec(const QString& sql, const QVariantList& values = {});
    // A prepared statement for execution many times.
    QSqlQuery prepare(const QString& sql);
    static void execPrepared(QSqlQuery& query, const QVariantList& values);

    // A transaction that takes the write lock at once (SQLite: BEGIN IMMEDIATE), so that two
    // writers never wait for each other in a deadlock.
    void begin();
    void commit();
    void rollback();

private:
    DatabaseTarget::Kind m_kind;
    QString m_name;
    QSqlDatabase m_db;
};

} // namespace scan
