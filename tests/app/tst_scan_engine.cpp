// "mappenlupe scan" and "report" as the program itself on LibreOffice and SQLite: a share as it
// really is — copies inventoried once, versions, a mislabelled HTML file, encrypted workbooks —
// with every file's access time kept; the quick pass alone, and the deep pass after it; people
// without names; a workbook that overfills its engine among good ones, or takes longer than the
// timeout, is failed with its class and reason while the others are done; an unchanged rerun
// skips them; a scan killed outright leaves no half-written workbook and the next run does the
// rest, each once; the report is one page.
#include "Fixtures.h"
#include "ScanDatabase.h"
#include "ScanProgram.h"

#include <fcntl.h>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <QtTest>
#include <sys/stat.h>

using namespace scanProgram;

namespace {

// Gross.xls: a few kilobytes whose formulas make LibreOffice build matrices of 16 million cells.
QByteArray spec() {
    return R"json({"workbooks": [)json" + smallVariants(6) + R"json(,
  {"file": "Klein.xls", "alsoAs": ["xlsx"],
   "properties": {"title": "Plan", "author": "Anna Schmidt"},
   "sheets": [{"name": "Blatt", "cells": {"A1": 1, "A2": "=A1+1"}},
              {"name": "Versteckt", "hidden": true, "cells": {"A1": 2}}]},
  {"file": "Geheim.xls", "password": "geheim", "sheets": [{"name": "Blatt", "cells": {"A1": 1}}]},
  {"file": "Velvet.xls", "password": "VelvetSweatshop",
   "sheets": [{"name": "Blatt", "cells": {"A1": 1}}]},
  {"file": "Lang.xls", "sheets": [{"name": "Daten", "blocks": [{"at": "A1",
     "rows": [[1, "=A1*2", "=B1+A1"]], "fillTo": 30000}]}]},
  {"file": "Gross.xls", "builder": "writeexcel",
   "sheets": [{"name": "Daten", "cells": {"A1": 1,
     "A2": {"formula": "=SUMPRODUCT(B1:IV65536*2)"}, "A3": {"formula": "=SUMPRODUCT(B1:IV65536*3)"},
     "A4": {"formula": "=SUMPRODUCT(B1:IV65536*4)"}, "A5": {"formula": "=SUMPRODUCT(B1:IV65536*5)"}}}]}
]})json";
}

qint64 scalar(scan::ScanDatabase& database, const QString& sql) {
    QSqlQuery query = database.exec(sql);
    return query.next() ? query.value(0).toLongLong() : -1;
}

QString text(scan::ScanDatabase& database, const QString& sql) {
    QSqlQuery query = database.exec(sql);
    return query.next() ? query.value(0).toString() : QString();
}

// Every text of every table but the settings, for looking for what must not be there.
QString everything(scan::ScanDatabase& database) {
    QStringList texts;
    for (const QString& table : database.db().tables()) {
        if (table == QLatin1String("settings"))
            continue;
        QSqlQuery query = database.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
        while (query.next()) {
            for (int i = 0; i < query.record().count(); ++i)
                texts << query.value(i).toString();
        }
    }
    return texts.join(u'\n');
}

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Access times set to a day long past: with relatime, any plain read moves them.
constexpr qint64 kLongAgo = 978307200; // 2001-01-01
QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}
void ageAccessTimes(const QString& folder) {
    for (const QString& file : filesUnder(folder)) {
        const struct timespec times[2] = {{kLongAgo, 0}, {0, UTIME_OMIT}};
        utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0);
    }
}
QStringList touchedFiles(const QString& folder) {
    QStringList touched;
    for (const QString& file : filesUnder(folder)) {
        struct stat info {};
        if (stat(QFile::encodeName(file).constData(), &info) != 0 ||
            info.st_atim.tv_sec != kLongAgo)
            touched << file;
    }
    return touched;
}

} // namespace

class TestScanEngine : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_fixtures;
    QTemporaryDir m_work;
    QTemporaryDir m_cache;
    QTemporaryDir m_temp;

    QString fixture(const QString& name) const { return m_fixtures.filePath(name); }

    Run scan(const QStringList& arguments, const QString& cache = {}) {
        return finish(start(QStringList{"scan"} + arguments,
                            cache.isEmpty() ? m_cache.path() : cache, m_temp.path()));
    }
    QString report(const QString& db) {
        const QString page = m_work.filePath(QFileInfo(db).baseName() + ".html");
        QProcess process;
        process.start(ML_MAPPENLUPE, {"report", "--db", db, "--html", page});
        process.waitForFinished();
        return process.exitCode() == 0 ? readText(page) : QString();
    }
    std::unique_ptr<scan::ScanDatabase> open(const QString& file) {
        scan::DatabaseTarget target;
        target.sqliteFile = file;
        return std::make_unique<scan::ScanDatabase>(target);
    }
    bool place(const QString& name, const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        return QFile::copy(fixture(name), path);
    }

    // Contents done in a database a scan is writing; -1 while it has no schema yet.
    qint64 doneSoFar(const QString& db) {
        if (!QFileInfo::exists(db))
            return -1;
        try {
            return scalar(*open(db), "SELECT count(*) FROM contents WHERE status = 'done'");
        } catch (const scan::DatabaseError&) {
            return -1;
        }
    }

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(fixtures::buildWorkbooks(spec(), m_fixtures.path(), &error), qPrintable(error));
    }

    void cleanup() {
        // Nothing of the engines stays in the temp folder, none outlives its scan.
        QTRY_COMPARE_WITH_TIMEOUT(
            QDir(m_temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList(), 10000);
    }

    // A share as it is: copies of one workbook inventoried once, two versions of one name,
    // an HTML page, a workbook with a password and one Excel encrypts with its own, named .xls;
    // each failure with its class; no file's access time moved; the report shows it all.
    void shareAsItIs() {
        const QString share = m_work.filePath("abteilung");
        QVERIFY(place("Klein.xls", share + "/Vorlagen/Klein.xls"));
        QVERIFY(place("Klein.xls", share + "/Kopien/Klein.xls"));
        QVERIFY(place("Klein.xls", share + "/Kopien/Klein - Kopie.xls"));
        QVERIFY(place("Klein01.xls", share + "/2019/Budget.xls"));
        QVERIFY(place("Klein02.xls", share + "/2020/Budget.xls"));
        QVERIFY(place("Geheim.xls", share + "/Geheim.xls"));
        QVERIFY(place("Velvet.xls", share + "/Geschuetzt.xls"));
        QFile web(share + "/Export.xls");
        QVERIFY(web.open(QIODevice::WriteOnly));
        web.write("<html xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><body><table><tr><td>"
                  "1</td></tr></table></body></html>");
        web.close();
        ageAccessTimes(share);

        const QString db = m_work.filePath("share.sqlite");
        const Run run = scan({"--db", db, "--jobs", "2", share});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains("8 gelesen") && run.err.contains("6 verschiedene Inhalte"),
                 qPrintable(run.err));
        QCOMPARE(run.done(), 3);
        QCOMPARE(run.count("fehlgeschlagen"), 3);
        QCOMPARE(touchedFiles(share), QStringList());

        auto database = open(db);
        // One content's rows, not three copies'.
        QCOMPARE(scalar(*database, "SELECT count(*) FROM formulas"), 3);
        QCOMPARE(scalar(*database, "SELECT count(*) FROM overview WHERE copies = 3 AND "
                                   "status = 'done' AND formulas = 1 AND hidden_sheets = 1 AND "
                                   "author = 'Anna Schmidt'"),
                 3);
        QSqlQuery failed = database->exec(
            "SELECT path, failure, error FROM overview WHERE status = 'failed' ORDER BY path");
        QStringList failures;
        while (failed.next())
            failures << QFileInfo(failed.value(0).toString()).fileName() + " " +
                            failed.value(1).toString();
        QCOMPARE(failures, QStringList({"Export.xls not_workbook", "Geheim.xls password",
                                        "Geschuetzt.xls encrypted"}));
        QVERIFY(text(*database, "SELECT error FROM overview WHERE path LIKE '%Export.xls'")
                    .contains("HTML-Seite"));

        const QString page = report(db);
        QVERIFY(page.contains("<h2>Kopien</h2>\n<p>1 Inhalte liegen an mehreren Orten; 2 Dateien "
                              "sind Kopien"));
        QVERIFY(page.contains("<td>Budget.xls</td><td class=\"n\">2</td>"));
        QVERIFY(page.contains("<td>kennwortgeschützt</td><td class=\"n\">1</td>"));
        QVERIFY(page.contains("<td>verschlüsselt ohne Kennwort</td><td class=\"n\">1</td>"));
        QVERIFY(page.contains("<td>keine Arbeitsmappe</td><td class=\"n\">1</td>"));
        QVERIFY(page.contains("Tiefenlauf: 3 Arbeitsmappen fertig"));
    }

    // The quick pass alone starts no engine and leaves the contents queued, the report showing
    // what it counted; the scan after it reads nothing again and inventories them.
    void quickAloneThenDeep() {
        const QString share = m_work.filePath("schnell");
        QVERIFY(variants(m_fixtures.path(), share, 3));
        QVERIFY(place("Klein01.xls", share + "/kopie/01.xls"));
        const QString db = m_work.filePath("schnell.sqlite");
        QTemporaryDir cache;
        Run run = scan({"--db", db, "--quick", share}, cache.path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.done(), 0);
        QVERIFY2(run.err.contains("4 gelesen"), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(cache.filePath("mappenlupe")));
        {
            auto database = open(db);
            QCOMPARE(scalar(*database, "SELECT count(*) FROM contents WHERE status = 'pending'"),
                     3);
            QCOMPARE(scalar(*database, "SELECT count(*) FROM overview WHERE formulas = 1"), 4);
        }
        QVERIFY(report(db).contains("nur Schnelldurchgang"));

        run = scan({"--db", db, share});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.unchanged(), 4);
        QVERIFY2(run.err.contains("0 gelesen"), qPrintable(run.err));
        QCOMPARE(run.done(), 3);
    }

    // Without names: the workers find the files under a user's folder by the names scan hands
    // them; nothing in the database or the report names the user or the author; a scan with
    // names into that database is refused.
    void withoutNames() {
        const QString share = m_work.filePath("home/annaschmidt/Projekte");
        QVERIFY(place("Klein.xlsx", share + "/Plan.xlsx"));
        QVERIFY(place("Klein01.xls", share + "/Liste.xls"));
        const QString db = m_work.filePath("anonym.sqlite");
        const Run run = scan({"--db", db, "--ohne-personen", share});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.done(), 2);
        auto database = open(db);
        const QString all = everything(*database) + report(db);
        for (const char* person : {"annaschmidt", "Anna Schmidt"})
            QVERIFY2(!all.contains(person, Qt::CaseInsensitive), person);
        QVERIFY(text(*database, "SELECT author FROM overview WHERE path LIKE '%Plan.xlsx'")
                    .startsWith("Person-"));
        QVERIFY(text(*database, "SELECT owner FROM workbooks").startsWith("Person-"));

        const Run named = scan({"--db", db, share});
        QCOMPARE(named.status, 2);
        QVERIFY2(named.err.contains("--ohne-personen"), qPrintable(named.err));
    }

    // Gross.xls overfills its engine: failed with the German reason as the engine's failure; its
    // engine is restarted and the good workbooks are done; the report shows them. An unchanged
    // rerun skips the good ones without an engine.
    void overfilledEngineAmongGood() {
        const QString folder = m_work.filePath("share");
        QVERIFY(variants(m_fixtures.path(), folder, 4));
        QVERIFY(QDir().mkpath(folder + "/unter"));
        QVERIFY(QFile::copy(fixture("Gross.xls"), folder + "/unter/Gross.xls"));
        const QString db = m_work.filePath("a.sqlite");
        Run run = scan({"--db", db, "--jobs", "2", "--engine-memory", "250", folder});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.done(), 4);
        QCOMPARE(run.count("fehlgeschlagen"), 1);

        auto database = open(db);
        QSqlQuery failed =
            database->exec("SELECT path, error, failure FROM overview WHERE status = 'failed'");
        QVERIFY(failed.next());
        QVERIFY(failed.value(0).toString().endsWith("/unter/Gross.xls"));
        QVERIFY2(failed.value(1).toString().contains(
                     "LibreOffice hat nicht genug Speicher bekommen (Grenze 250 MB)"),
                 qPrintable(failed.value(1).toString()));
        QCOMPARE(failed.value(2).toString(), QString("engine"));
        QCOMPARE(scalar(*database, "SELECT count(*) FROM overview WHERE status = 'done' AND "
                                   "formulas = 1 AND sheets = 1"),
                 4);

        const QString html = report(db);
        QVERIFY(html.contains("unter/Gross.xls") && html.contains("LibreOffice hat nicht genug"));
        QCOMPARE(html.count("<svg"), 5);

        run = scan({"--db", db, folder + "/01.xls", folder + "/02.xls"});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.unchanged(), 2);
        QCOMPARE(run.done(), 0);
    }

    // SIGTERM to the scan alone: its workers stop, the workbooks in hand go back to the queue,
    // 143; the next run does the rest.
    void signalStopsTheScan() {
        const QString folder = m_work.filePath("signal");
        QVERIFY(variants(m_fixtures.path(), folder, 6));
        const QString db = m_work.filePath("e.sqlite");
        QProcess* process =
            start({"scan", "--db", db, "--jobs", "2", folder}, m_cache.path(), m_temp.path());
        QVERIFY(process->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(doneSoFar(db) >= 1, 180000);
        process->terminate();
        const Run stopped = finish(process);
        QCOMPARE(stopped.status, 143);
        QVERIFY2(stopped.err.contains("scan: 6 Arbeitsmappen gefunden"), qPrintable(stopped.err));
        QCOMPARE(scalar(*open(db), "SELECT count(*) FROM contents WHERE status = 'running'"), 0);

        const Run run = scan({"--db", db, folder});
        QCOMPARE(run.status, 0);
        QCOMPARE(scalar(*open(db), "SELECT count(*) FROM formulas"), 6);
    }

    // Killed outright (scan and workers, SIGKILL) while working: no workbook is half written;
    // the next run does the rest, every workbook once.
    void killedScanResumes() {
        const QString folder = m_work.filePath("viele");
        QVERIFY(variants(m_fixtures.path(), folder, 6));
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
            QVERIFY(scalar(*database, "SELECT count(*) FROM contents WHERE status <> 'done'") > 0);
        }

        const Run run = scan({"--db", db, folder});
        QCOMPARE(run.status, 0);
        auto database = open(db);
        QCOMPARE(scalar(*database, "SELECT count(*) FROM contents WHERE status = 'done'"), 6);
        // One formula row per workbook, none twice, none of an unfinished one.
        QCOMPARE(scalar(*database, "SELECT count(*) FROM formulas"), 6);
        QCOMPARE(scalar(*database, "SELECT count(DISTINCT content_id) FROM protocol"), 6);
    }

    // A workbook over the timeout: its worker and engine are ended, it is failed with the
    // reason, and a new worker does the next one.
    void timeoutEndsTheWorker() {
        const QString folder = m_work.filePath("zeit");
        QVERIFY(variants(m_fixtures.path(), folder, 1));
        QVERIFY(QFile::copy(fixture("Lang.xls"), folder + "/0-Lang.xls"));
        const QString db = m_work.filePath("d.sqlite");
        const Run run = scan({"--db", db, "--jobs", "1", "--timeout", "1", folder});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.done(), 1);
        auto database = open(db);
        QSqlQuery failed =
            database->exec("SELECT path, error, failure FROM overview WHERE status = 'failed'");
        QVERIFY(failed.next());
        QVERIFY(failed.value(0).toString().endsWith("/0-Lang.xls"));
        QCOMPARE(failed.value(1).toString(),
                 QString("Die Arbeitsmappe brauchte länger als 1 s; ihr Arbeitsprozess und seine "
                         "Tabellenkalkulation wurden beendet."));
        QCOMPARE(failed.value(2).toString(), QString("timeout"));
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
