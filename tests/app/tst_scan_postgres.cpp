// "mappenlupe scan" on a PostgreSQL cluster of the test's own: two scans on one database do
// every workbook exactly once; a workbook a dead worker of another machine held is taken over
// after the timeout; a run killed outright is finished by the next, every workbook once and no
// partial rows.
#include "Fixtures.h"
#include "PostgresCluster.h"
#include "ScanDatabase.h"
#include "ScanProgram.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace scanProgram;

namespace {

const QByteArray kSpec = R"json({"workbooks": [
  {"file": "Klein.xls", "sheets": [{"name": "Blatt", "cells": {"A1": 1, "A2": "=A1+1"}}]}
]})json";

constexpr int kWorkbooks = 6;

qint64 scalar(const QString& url, const QString& sql) {
    QString error;
    scan::ScanDatabase database(*scan::parseDatabaseTarget(url, &error));
    QSqlQuery query = database.exec(sql);
    return query.next() ? query.value(0).toLongLong() : -1;
}

} // namespace

class TestScanPostgres : public QObject {
    Q_OBJECT

private:
    PostgresCluster m_cluster;
    QTemporaryDir m_fixtures;
    QTemporaryDir m_cache;
    QTemporaryDir m_temp;
    QString m_share;
    int m_databases = 0;

    QString freshDatabase() {
        QString error;
        const QString url =
            m_cluster.createDatabase(QStringLiteral("inventar%1").arg(++m_databases), &error);
        if (url.isEmpty())
            qWarning("%s", qPrintable(error));
        return url;
    }
    QProcess* scan(const QString& url, const QStringList& more = {}) {
        return start(QStringList{"scan", "--db", url} + more + QStringList{m_share}, m_cache.path(),
                     m_temp.path());
    }

    // Every workbook done once: one protocol and one formula row each.
    void checkAllDoneOnce(const QString& url) {
        QCOMPARE(scalar(url, "SELECT count(*) FROM workbooks WHERE status = 'done'"), kWorkbooks);
        QCOMPARE(scalar(url, "SELECT count(*) FROM workbooks"), kWorkbooks);
        QCOMPARE(scalar(url, "SELECT count(*) FROM formulas"), kWorkbooks);
        QCOMPARE(scalar(url, "SELECT count(DISTINCT workbook_id) FROM protocol"), kWorkbooks);
    }

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(m_cluster.start(&error), qPrintable(error));
        QVERIFY2(fixtures::buildWorkbooks(kSpec, m_fixtures.path(), &error), qPrintable(error));
        m_share = m_fixtures.filePath("share");
        QVERIFY(copies(m_fixtures.filePath("Klein.xls"), m_share, kWorkbooks));
    }
    void cleanupTestCase() { m_cluster.stop(); }

    // Two scans side by side share the queue: together they did each workbook once.
    void twoScansShareTheQueue() {
        const QString url = freshDatabase();
        QVERIFY(!url.isEmpty());
        QProcess* first = scan(url, {"--jobs", "1"});
        QProcess* second = scan(url, {"--jobs", "1"});
        const Run a = finish(first);
        const Run b = finish(second);
        QCOMPARE(a.status, 0);
        QCOMPARE(b.status, 0);
        QCOMPARE(a.done() + b.done(), kWorkbooks);
        checkAllDoneOnce(url);
    }

    // A worker of another machine died holding a workbook: after the timeout it is taken over.
    void deadWorkersClaimIsTakenOver() {
        const QString url = freshDatabase();
        QVERIFY(!url.isEmpty());
        QCOMPARE(finish(scan(url, {"--jobs", "1"})).status, 0);
        {
            QString error;
            scan::ScanDatabase database(*scan::parseDatabaseTarget(url, &error));
            database.exec("UPDATE workbooks SET status = 'running', worker = 'anderswo:4711', "
                          "started = '2000-01-01T00:00:00.000Z' WHERE id = (SELECT min(id) FROM "
                          "workbooks)");
            database.exec(
                "DELETE FROM formulas WHERE workbook_id = (SELECT min(id) FROM workbooks)");
        }
        const Run run = finish(scan(url, {"--jobs", "1", "--timeout", "60"}));
        QCOMPARE(run.status, 0);
        QCOMPARE(run.done(), 1);
        checkAllDoneOnce(url);
    }

    // Killed outright in the middle; the next run finishes: each workbook once, no partial
    // rows.
    void killedRunIsFinishedByTheNext() {
        const QString url = freshDatabase();
        QVERIFY(!url.isEmpty());
        QProcess* process = scan(url, {"--jobs", "2"});
        QVERIFY(process->waitForStarted());
        QElapsedTimer clock;
        clock.start();
        qint64 done = 0;
        while (done < 1 && clock.elapsed() < 180000) {
            QTest::qWait(100);
            try {
                done = scalar(url, "SELECT count(*) FROM workbooks WHERE status = 'done'");
            } catch (const scan::DatabaseError&) {
            }
        }
        QVERIFY(done >= 1);
        killTree(process->processId());
        finish(process);
        QVERIFY(scalar(url, "SELECT count(*) FROM workbooks WHERE status = 'done'") < kWorkbooks);
        // No rows of a workbook that is not done.
        QCOMPARE(scalar(url, "SELECT count(*) FROM formulas f JOIN workbooks w ON "
                             "w.id = f.workbook_id WHERE w.status <> 'done'"),
                 0);

        const Run run = finish(scan(url, {"--jobs", "2"}));
        QCOMPARE(run.status, 0);
        checkAllDoneOnce(url);
    }
};

QTEST_GUILESS_MAIN(TestScanPostgres)
#include "tst_scan_postgres.moc"
