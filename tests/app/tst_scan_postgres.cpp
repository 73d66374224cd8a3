// "mappenlupe scan" on a PostgreSQL cluster of the test's own: two scans on one database do
// every content exactly once, copies too; a content a dead worker of another machine held is
// taken over after the timeout; a run killed outright is finished by the next, every content
// once and no partial rows.
#include "Fixtures.h"
#include "PostgresCluster.h"
#include "ScanDatabase.h"
#include "ScanProgram.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace scanProgram;

namespace {

constexpr int kWorkbooks = 6; // distinct contents; each also has a copy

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

    // Every content done once: one protocol and one formula row each; every file's path.
    void checkAllDoneOnce(const QString& url) {
        QCOMPARE(scalar(url, "SELECT count(*) FROM contents WHERE status = 'done'"), kWorkbooks);
        QCOMPARE(scalar(url, "SELECT count(*) FROM contents"), kWorkbooks);
        QCOMPARE(scalar(url, "SELECT count(*) FROM workbooks"), 2 * kWorkbooks);
        QCOMPARE(scalar(url, "SELECT count(*) FROM overview WHERE status = 'done' AND copies = 2 "
                             "AND formulas = 1"),
                 2 * kWorkbooks);
        QCOMPARE(scalar(url, "SELECT count(*) FROM formulas"), kWorkbooks);
        QCOMPARE(scalar(url, "SELECT count(DISTINCT content_id) FROM protocol"), kWorkbooks);
    }

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(m_cluster.start(&error), qPrintable(error));
        QVERIFY2(fixtures::buildWorkbooks(R"({"workbooks": [)" + smallVariants(kWorkbooks) + "]}",
                                          m_fixtures.path(), &error),
                 qPrintable(error));
        m_share = m_fixtures.filePath("share");
        QVERIFY(variants(m_fixtures.path(), m_share, kWorkbooks));
        QVERIFY(variants(m_fixtures.path(), m_share + "/kopien", kWorkbooks));
    }
    void cleanupTestCase() { m_cluster.stop(); }

    // Two scans side by side share the queue: together they did each content once. Both
    // without names: the database's choice and key are made once, by whichever came first.
    void twoScansShareTheQueue() {
        const QString url = freshDatabase();
        QVERIFY(!url.isEmpty());
        QProcess* first = scan(url, {"--jobs", "1", "--ohne-personen"});
        QProcess* second = scan(url, {"--jobs", "1", "--ohne-personen"});
        const Run a = finish(first);
        const Run b = finish(second);
        QCOMPARE(a.status, 0);
        QCOMPARE(b.status, 0);
        QCOMPARE(a.done() + b.done(), kWorkbooks);
        checkAllDoneOnce(url);
        QCOMPARE(scalar(url, "SELECT count(*) FROM settings WHERE name = 'pseudonym_key'"), 1);
        QCOMPARE(scalar(url, "SELECT count(*) FROM workbooks WHERE owner NOT LIKE 'Person-%'"), 0);
    }

    // A worker of another machine died holding a content: after the timeout it is taken over.
    void deadWorkersClaimIsTakenOver() {
        const QString url = freshDatabase();
        QVERIFY(!url.isEmpty());
        QCOMPARE(finish(scan(url, {"--jobs", "1"})).status, 0);
        {
            QString error;
            scan::ScanDatabase database(*scan::parseDatabaseTarget(url, &error));
            database.exec("UPDATE contents SET status = 'running', worker = 'anderswo:4711', "
                          "started = '2000-01-01T00:00:00.000Z' WHERE id = (SELECT min(id) FROM "
                          "contents)");
            database.exec("DELETE FROM formulas WHERE content_id = (SELECT min(id) FROM contents)");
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
                done = scalar(url, "SELECT count(*) FROM contents WHERE status = 'done'");
            } catch (const scan::DatabaseError&) {
            }
        }
        QVERIFY(done >= 1);
        killTree(process->processId());
        finish(process);
        QVERIFY(scalar(url, "SELECT count(*) FROM contents WHERE status = 'done'") < kWorkbooks);
        // No rows of a content that is not done.
        QCOMPARE(scalar(url, "SELECT count(*) FROM formulas f JOIN contents c ON "
                             "c.id = f.content_id WHERE c.status <> 'done'"),
                 0);

        const Run run = finish(scan(url, {"--jobs", "2"}));
        QCOMPARE(run.status, 0);
        checkAllDoneOnce(url);
    }
};

QTEST_GUILESS_MAIN(TestScanPostgres)
#include "tst_scan_postgres.moc"
