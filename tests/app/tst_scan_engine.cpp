// "mappenlupe scan" and "report" as the program itself on LibreOffice and SQLite: a workbook
// that overfills its engine among good ones, or takes longer than the timeout, is failed with the
// reason while the others are done;
// an unchanged rerun skips them; a scan killed outright leaves no half-written workbook and the
// next run does the rest, each workbook once; the report is one page.
#include "Fixtures.h"
#include "ScanDatabase.h"
#include "ScanProgram.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace scanProgram;

namespace {

// Gross.xls: a few kilobytes whose formulas make LibreOffice build matrices of 16 million cells.
const QByteArray kSpec = R"json({"workbooks": [
  {"file": "Klein.xls", "sheets": [{"name": "Blatt", "cells": {"A1": 1, "A2": "=A1+1"}},
                                   {"name": "Versteckt", "hidden": true, "cells": {"A1": 2}}]},
  {"file": "Lang.xls", "sheets": [{"name": "Daten", "blocks": [{"at": "A1",
     "rows": [[1, "=A1*2", "=B1+A1"]], "fillTo": 30000}]}]},
  {"file": "Gross.xls", "builder": "writeexcel",
   "sheets": [{"name": "Daten", "cells": {"A1": 1,
     "A2": {"formula": "=SUMPRODUCT(B1:IV65536*2)"}, "A3": {"formula": "=SUMPRODUCT(B1:IV65536*3)"},
     "A4": {"formula": "=SUMPRODUCT(B1:IV65536*4)"}, "A5": {"formula": "=SUMPRODUCT(B1:IV65536*5)"}}}]}
]})json";

qint64 scalar(scan::ScanDatabase& database, const QString& sql) {
    QSqlQuery query = database.exec(sql);
    return query.next() ? query.value(0).toLongLong() : -1;
}

} // namespace

class TestScanEngine : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_fixtures;
    QTemporaryDir m_work;
    QTemporaryDir m_cache;
    QTemporaryDir m_temp;

    Run scan(const QStringList& arguments) {
        return finish(start(QStringList{"scan"} + arguments, m_cache.path(), m_temp.path()));
    }
    std::unique_ptr<scan::ScanDatabase> open(const QString& file) {
        scan::DatabaseTarget target;
        target.sqliteFile = file;
        return std::make_unique<scan::ScanDatabase>(target);
    }

    // Workbooks done in a database a scan is writing; -1 while it has no schema yet.
    qint64 doneSoFar(const QString& db) {
        if (!QFileInfo::exists(db))
            return -1;
        try {
            return scalar(*open(db), "SELECT count(*) FROM workbooks WHERE status = 'done'");
        } catch (const scan::DatabaseError&) {
            return -1;
        }
    }

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(fixtures::buildWorkbooks(kSpec, m_fixtures.path(), &error), qPrintable(error));
    }

    void cleanup() {
        // Nothing of the engines stays in the temp folder, none outlives its scan.
        QTRY_COMPARE_WITH_TIMEOUT(
            QDir(m_temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList(), 10000);
    }

    // Gross.xls overfills its engine: failed with the German reason; its engine is restarted
    // and the good workbooks are done; the report shows them. An unchanged rerun skips the good
    // ones without an engine.
    void overfilledEngineAmongGood() {
        const QString folder = m_work.filePath("share");
        QVERIFY(copies(m_fixtures.filePath("Klein.xls"), folder, 4));
        QVERIFY(QDir().mkpath(folder + "/unter"));
        QVERIFY(QFile::copy(m_fixtures.filePath("Gross.xls"), folder + "/unter/Gross.xls"));
        const QString db = m_work.filePath("a.sqlite");
        Run run = scan({"--db", db, "--jobs", "2", "--engine-memory", "250", folder});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.done(), 4);
        QCOMPARE(run.count("fehlgeschlagen"), 1);

        auto database = open(db);
        QSqlQuery failed =
            database->exec("SELECT path, error FROM workbooks WHERE status = 'failed'");
        QVERIFY(failed.next());
        QVERIFY(failed.value(0).toString().endsWith("/unter/Gross.xls"));
        QVERIFY2(failed.value(1).toString().contains(
                     "LibreOffice hat nicht genug Speicher bekommen (Grenze 250 MB)"),
                 qPrintable(failed.value(1).toString()));
        QCOMPARE(scalar(*database, "SELECT count(*) FROM overview WHERE status = 'done' AND "
                                   "formulas = 1 AND sheets = 2 AND hidden_sheets = 1"),
                 4);

        const QString page = m_work.filePath("bericht.html");
        QProcess report;
        report.start(ML_MAPPENLUPE, {"report", "--db", db, "--html", page});
        QVERIFY(report.waitForFinished());
        QCOMPARE(report.exitCode(), 0);
        QFile file(page);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        QVERIFY(html.contains("unter/Gross.xls") && html.contains("LibreOffice hat nicht genug"));
        QCOMPARE(html.count("<svg"), 4);

        run = scan({"--db", db, folder + "/01.xls", folder + "/02.xls"});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.unchanged(), 2);
        QCOMPARE(run.done(), 0);
    }

    // SIGTERM to the scan alone: its workers stop, the workbooks in hand go back to the queue,
    // 143; the next run does the rest.
    void signalStopsTheScan() {
        const QString folder = m_work.filePath("signal");
        QVERIFY(copies(m_fixtures.filePath("Klein.xls"), folder, 6));
        const QString db = m_work.filePath("e.sqlite");
        QProcess* process =
            start({"scan", "--db", db, "--jobs", "2", folder}, m_cache.path(), m_temp.path());
        QVERIFY(process->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(doneSoFar(db) >= 1, 180000);
        process->terminate();
        const Run stopped = finish(process);
        QCOMPARE(stopped.status, 143);
        QVERIFY2(stopped.err.contains("scan: 6 Arbeitsmappen gefunden"), qPrintable(stopped.err));
        QCOMPARE(scalar(*open(db), "SELECT count(*) FROM workbooks WHERE status = 'running'"), 0);

        const Run run = scan({"--db", db, folder});
        QCOMPARE(run.status, 0);
        QCOMPARE(scalar(*open(db), "SELECT count(*) FROM formulas"), 6);
    }

    // Killed outright (scan and workers, SIGKILL) while working: no workbook is half written;
    // the next run does the rest, every workbook once.
    void killedScanResumes() {
        const QString folder = m_work.filePath("viele");
        QVERIFY(copies(m_fixtures.filePath("Klein.xls"), folder, 6));
        const QString db = m_work.filePath("b.sqlite");
        QProcess* process =
            start({"scan", "--db", db, "--jobs", "2", folder}, m_cache.path(), m_temp.path());
        QVERIFY(process->waitForStarted());
        QElapsedTimer clock;
        clock.start();
        while (doneSoFar(db) < 1 && clock.elapsed() < 180000)
            QTest::qWait(100);
        QVERIFY(doneSoFar(db) >= 1);
        killTree(process->processId());
        finish(process);
        {
            auto database = open(db);
            QVERIFY(scalar(*database, "SELECT count(*) FROM workbooks WHERE status <> 'done'") > 0);
        }

        const Run run = scan({"--db", db, folder});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.unchanged() + run.done(), 6);
        auto database = open(db);
        QCOMPARE(scalar(*database, "SELECT count(*) FROM workbooks WHERE status = 'done'"), 6);
        // One formula row per workbook, none twice, none of an unfinished one.
        QCOMPARE(scalar(*database, "SELECT count(*) FROM formulas"), 6);
        QCOMPARE(scalar(*database, "SELECT count(DISTINCT workbook_id) FROM protocol"), 6);
    }

    // A workbook over the timeout: its worker and engine are ended, it is failed with the
    // reason, and a new worker does the next one.
    void timeoutEndsTheWorker() {
        const QString folder = m_work.filePath("zeit");
        QVERIFY(copies(m_fixtures.filePath("Klein.xls"), folder, 1));
        QVERIFY(QFile::copy(m_fixtures.filePath("Lang.xls"), folder + "/0-Lang.xls"));
        const QString db = m_work.filePath("d.sqlite");
        const Run run = scan({"--db", db, "--jobs", "1", "--timeout", "1", folder});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.done(), 1);
        auto database = open(db);
        QSqlQuery failed =
            database->exec("SELECT path, error FROM workbooks WHERE status = 'failed'");
        QVERIFY(failed.next());
        QVERIFY(failed.value(0).toString().endsWith("/0-Lang.xls"));
        QCOMPARE(failed.value(1).toString(),
                 QString("Die Arbeitsmappe brauchte länger als 1 s; ihr Arbeitsprozess und seine "
                         "Tabellenkalkulation wurden beendet."));
    }

    // Wrong arguments and a path that is not there: 2, before anything is written.
    void wrongPaths() {
        const Run run = scan({"--db", m_work.filePath("c.sqlite"), m_work.filePath("fehlt")});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains("gibt es nicht"), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(m_work.filePath("c.sqlite")));
    }
};

QTEST_GUILESS_MAIN(TestScanEngine)
#include "tst_scan_engine.moc"
