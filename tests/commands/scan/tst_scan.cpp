// scan's parts on a real SQLite database, with the in-memory engine for the worker: database
// targets, list tables' column names, finding workbooks, the queue (incremental registering,
// claims, takeover, killed runs), a worker's run with done and failed workbooks, the overview
// view, and the HTML report.
#include "DatabaseTarget.h"
#include "ExcelHandler.h"
#include "ExitStatus.h"
#include "HtmlReport.h"
#include "InventoryWorkbooks.h"
#include "MemoryEngine.h"
#include "Overview.h"
#include "ReportLists.h"
#include "ScanCounts.h"
#include "ScanDatabase.h"
#include "ScanQueue.h"
#include "ScanSchema.h"
#include "ScanWorker.h"
#include "StoreResult.h"
#include "WorkbookFiles.h"

#include <QBuffer>
#include <QProcess>
#include <QtTest>
#include <unistd.h>

using namespace scan;
using namespace inventoryBooks;

namespace {

QStringList paths(const std::vector<WorkbookFile>& files) {
    QStringList result;
    for (const WorkbookFile& file : files)
        result << file.path;
    return result;
}

// status per path
QMap<QString, QString> statuses(ScanDatabase& database) {
    QMap<QString, QString> result;
    QSqlQuery query = database.exec(QStringLiteral("SELECT path, status FROM workbooks"));
    while (query.next())
        result.insert(QFileInfo(query.value(0).toString()).fileName(), query.value(1).toString());
    return result;
}

qint64 scalar(ScanDatabase& database, const QString& sql, const QVariantList& values = {}) {
    QSqlQuery query = database.exec(sql, values);
    return query.next() ? query.value(0).toLongLong() : -1;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void setMtime(const QString& path, const QDateTime& time) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

} // namespace

class TestScan : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ScanDatabase> m_database;

    ScanDatabase& db() { return *m_database; }
    QString folder() const { return m_dir.filePath("mappen"); }

    std::vector<WorkbookFile> found() { return findWorkbooks({folder()}).files; }

private slots:
    void init() {
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(folder()));
        DatabaseTarget target;
        target.sqliteFile = m_dir.filePath("scan.sqlite");
        m_database = std::make_unique<ScanDatabase>(target);
        createSchema(db());
        createSchema(db()); // a second run finds it made
    }
    void cleanup() {
        m_database.reset();
        ExcelHandler::SetEngineFactory(nullptr);
    }

    void databaseTargets_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("error"); // a part of it; empty: accepted
        QTest::newRow("sqlite") << "inventar.sqlite" << false << "" << -1 << ""
                                << ""
                                << "";
        QTest::newRow("sqlite named like a url") << "postgresql:x" << false << "" << -1 << ""
                                                 << ""
                                                 << "";
        QTest::newRow("full") << "postgresql://anna:geheim@db.example:5433/inventar" << true
                              << "db.example" << 5433 << "anna"
                              << "inventar"
                              << "";
        QTest::newRow("socket folder")
            << "postgres:///scan?host=/tmp/pg%20x&port=6000" << true << "/tmp/pg x" << 6000 << ""
            << "scan"
            << "";
        QTest::newRow("no database") << "postgresql://db.example" << true << "" << -1 << ""
                                     << ""
                                     << "fehlt /DATENBANK";
        QTest::newRow("bad port") << "postgresql:///scan?port=99999" << true << "" << -1 << ""
                                  << ""
                                  << "keine Portnummer";
        QTest::newRow("unknown parameter")
            << "postgresql:///scan?sslmode=x" << true << "" << -1 << ""
            << ""
            << "unbekannter Parameter";
    }
    void databaseTargets() {
        QFETCH(QString, text);
        QFETCH(bool, postgres);
        QFETCH(QString, error);
        QString why;
        const auto target = parseDatabaseTarget(text, &why);
        if (!error.isEmpty()) {
            QVERIFY(!target);
            QVERIFY2(why.contains(error), qPrintable(why));
            return;
        }
        QVERIFY2(target, qPrintable(why));
        QCOMPARE(target->kind == DatabaseTarget::Kind::Postgres, postgres);
        if (!postgres) {
            QCOMPARE(target->sqliteFile, text);
            return;
        }
        QTEST(target->host, "host");
        QTEST(target->port, "port");
        QTEST(target->user, "user");
        QTEST(target->database, "database");
    }

    // Every list table has a column per list column, named from its caption.
    void listTableColumns() {
        QCOMPARE(columnName("Sheet-Name"), QString("sheet_name"));
        QCOMPARE(columnName("Code Zeilenanz."), QString("code_zeilenanz"));
        QCOMPARE(columnName("OnAction"), QString("onaction"));
        QStringList names;
        for (const ListTable& table : listTables())
            names << table.name;
        QCOMPARE(names, QStringList({"names", "vba", "controls", "shapes", "charts", "formulas",
                                     "validations"}));
        QCOMPARE(listTables()[0].columns,
                 QStringList({"name", "typ", "anzahl", "sheet_name", "adresse"}));
        // "left" is a keyword: quoted, it is a column.
        QCOMPARE(scalar(db(), R"(SELECT count("left") FROM controls)"), 0);
    }

    // Folders are searched through; every format inventory opens, in any case; the lock files
    // of office programs, other files and links left out; a file named is taken whatever its
    // name; a missing path is a problem.
    void findingWorkbooks() {
        write(folder(), "a.xls", kSmall);
        write(folder(), "unter/B.XLS", kSmall);
        write(folder(), ".versteckt/c.Xls", kSmall);
        const QStringList others = {"d.xlsx", "unter/E.XLSM", "f.Xlsb", "g.ods"};
        for (const QString& name : others)
            write(folder(), name, kSmall);
        for (const char* lock : {"~$a.xls", ".~lock.a.xls#", "~$d.xlsx", ".~lock.d.xlsx#",
                                 "unter/~$E.XLSM", ".~lock.g.ods#", "~$f.xlsb", "~$g.ods"})
            write(folder(), lock, "lock");
        for (const char* other : {"notiz.txt", "h.xlsx.bak", "i.odt", "j.xl", "xls"})
            write(folder(), other, "x");
        QTemporaryDir outside;
        write(outside.path(), "draussen.xls", kSmall);
        QVERIFY(QFile::link(outside.path(), folder() + "/link-ordner"));
        QVERIFY(QFile::link(outside.filePath("draussen.xls"), folder() + "/link.xls"));
        const QString named = write(outside.path(), "bericht", kSmall);

        const FoundWorkbooks result =
            findWorkbooks({folder(), named, folder() + "/a.xls", m_dir.filePath("fehlt")});
        QStringList expected{folder() + "/.versteckt/c.Xls", folder() + "/a.xls",
                             folder() + "/unter/B.XLS", named};
        for (const QString& name : others)
            expected << folder() + "/" + name;
        expected.sort();
        QCOMPARE(paths(result.files), expected);
        QCOMPARE(result.problems, QStringList{"„" + m_dir.filePath("fehlt") + "“ gibt es nicht."});
        QCOMPARE(result.files[size_t(expected.indexOf(folder() + "/a.xls"))].size, kSmall.size());
    }

    // New workbooks are queued; done and unchanged ones skipped; a touched one whose content is
    // the same stays done; a changed one and a failed one are queued again; one another worker
    // holds is left to it.
    void incrementalRegistering() {
        const QString a = write(folder(), "a.xls", kSmall);
        const QString b = write(folder(), "b.xls", kSmall);
        const QString c = write(folder(), "c.xls", kSmall);
        const QString d = write(folder(), "d.xls", kSmall);
        Registered first = registerWorkbooks(db(), found());
        QCOMPARE(first.queued, 4);
        QCOMPARE(first.ids.size(), 4);

        db().exec("UPDATE workbooks SET status = 'done', sha256 = ?", {fileSha256(a)});
        db().exec("UPDATE workbooks SET status = 'failed' WHERE path = ?", {c});
        db().exec("UPDATE workbooks SET status = 'running', worker = 'x:1' WHERE path = ?", {d});
        setMtime(a, QDateTime::currentDateTime().addDays(-1)); // touched, same bytes
        write(folder(), "b.xls", kFull);                       // changed
        write(folder(), "e.xls", kSmall);                      // new

        const Registered second = registerWorkbooks(db(), found());
        QCOMPARE(second.unchanged, 1);
        QCOMPARE(second.queued, 3); // b, c, e
        QCOMPARE(statuses(db()), (QMap<QString, QString>{{"a.xls", "done"},
                                                         {"b.xls", "pending"},
                                                         {"c.xls", "pending"},
                                                         {"d.xls", "running"},
                                                         {"e.xls", "pending"}}));
        // The new time is kept: the next run skips a.xls without reading it.
        db().exec("UPDATE workbooks SET status = 'done'");
        const Registered third = registerWorkbooks(db(), found());
        QCOMPARE(third.unchanged, 5);
        QCOMPARE(third.queued, 0);
        Q_UNUSED(b);
    }

    // Claims go in order, each workbook to one worker; a claim older than the timeout is taken
    // over, and its first worker can then write nothing; a killed run's claims go back.
    void claims() {
        write(folder(), "a.xls", kSmall);
        write(folder(), "b.xls", kSmall);
        registerWorkbooks(db(), found());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto first = claimNext(db(), "h:1", now.addSecs(-60));
        const auto second = claimNext(db(), "h:2", now.addSecs(-60));
        QVERIFY(first && second);
        QVERIFY(first->path.endsWith("a.xls") && second->path.endsWith("b.xls"));
        QVERIFY(!claimNext(db(), "h:3", now.addSecs(-60)));

        // Held longer than the timeout: h:3 takes a.xls over; h:1 finds it gone.
        const auto takenOver = claimNext(db(), "h:3", now.addSecs(1));
        QVERIFY(takenOver && takenOver->id == first->id);
        ReportLists lists;
        QVERIFY(!storeResult(db(), *first, "h:1", {QString(), {"alt"}, lists, QString(), 1}));
        QVERIFY(storeResult(db(), *takenOver, "h:3", {QString(), {"neu"}, lists, QString(), 1}));
        QCOMPARE(scalar(db(), "SELECT count(*) FROM protocol"), 1);

        // A failed claim of a worker that is gone, and one of a process that ended.
        failClaim(db(), second->id, "h:2", "weg");
        QCOMPARE(statuses(db())["b.xls"], QString("failed"));
        // A worker is known by its command line; this test's own process is none.
        QProcess worker;
        worker.start("sh", {"-c", "sleep 60", "scan-worker"});
        QVERIFY(worker.waitForStarted());
        QTRY_VERIFY(readAll(QStringLiteral("/proc/%1/cmdline").arg(worker.processId()))
                        .contains("scan-worker"));
        db().exec("UPDATE workbooks SET status = 'running', worker = ? WHERE id = ?",
                  {workerName(getpid()), second->id});
        db().exec("UPDATE workbooks SET status = 'running', worker = ? WHERE id = ?",
                  {workerName(worker.processId()), first->id});
        QCOMPARE(reclaimDeadLocalClaims(db()), 1);
        QCOMPARE(statuses(db()),
                 (QMap<QString, QString>{{"a.xls", "running"}, {"b.xls", "pending"}}));
        worker.kill();
        worker.waitForFinished();
    }

    // A worker on the in-memory engine: each workbook done or failed with its reason, its rows
    // in the list tables (a failed one keeps only its protocol), the overview counting them; a
    // second run replaces rows rather than adding to them.
    void workerRun() {
        ExcelHandler::SetEngineFactory(std::make_shared<memengine::MemoryEngineFactory>());
        write(folder(), "voll.xls", kFull);
        write(folder(), "klein.xls", kSmall);
        write(folder(), "kaputt.xls", "{kein JSON");
        registerWorkbooks(db(), found());
        DatabaseTarget target;
        target.sqliteFile = m_dir.filePath("scan.sqlite");
        QBuffer out;
        QBuffer err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        QCOMPARE(runScanWorker(target, 60, out, err), int(kExitOk));
        QCOMPARE(err.data(), QByteArray());
        const QList<QByteArray> lines = out.data().trimmed().split('\n');
        QCOMPARE(lines.size(), 6);
        QVERIFY(lines.contains("finished 1 failed"));
        QCOMPARE(statuses(db()),
                 (QMap<QString, QString>{
                     {"kaputt.xls", "failed"}, {"klein.xls", "done"}, {"voll.xls", "done"}}));
        QSqlQuery failure = db().exec("SELECT error FROM workbooks WHERE id = 1");
        QVERIFY(failure.next() && !failure.value(0).toString().isEmpty());
        QCOMPARE(scalar(db(), "SELECT count(*) FROM formulas WHERE workbook_id = 1"), 0);
        QVERIFY(scalar(db(), "SELECT count(*) FROM protocol WHERE workbook_id = 3") > 0);
        QCOMPARE(scalar(db(), "SELECT length(sha256) FROM workbooks WHERE id = 3"), 64);

        const Overview overview = readOverview(db());
        QCOMPARE(overview.rows.size(), size_t(3));
        const QStringList voll = overview.rows[2];
        QVERIFY(voll[overview.column("path")].endsWith("voll.xls"));
        const auto at = [&](const char* column) { return voll[overview.column(column)]; };
        QCOMPARE(at("sheets"), QString("4"));
        QCOMPARE(at("hidden_sheets"), QString("1"));
        QCOMPARE(at("formulas"), QString("3"));
        QCOMPARE(at("formula_errors"), QString("2"));
        QCOMPARE(at("has_vba"), QString("1"));
        QCOMPARE(at("names"), QString("1"));
        QCOMPARE(at("controls"), QString("1"));
        QCOMPARE(at("validations"), QString("1"));
        QCOMPARE(at("charts"), QString("1"));

        // Again: the same rows, not twice as many.
        const qint64 rows = scalar(db(), "SELECT count(*) FROM formulas");
        db().exec("UPDATE workbooks SET status = 'pending'");
        out.buffer().clear();
        out.seek(0);
        QCOMPARE(runScanWorker(target, 60, out, err), int(kExitOk));
        QCOMPARE(scalar(db(), "SELECT count(*) FROM formulas"), rows);
    }

    // The page stands alone: escaped texts, the charts, the sorting script; a reason holding
    // "%1" stays as it is.
    void htmlPage() {
        Overview overview;
        overview.columns =
            QStringList{"id",     "path",          "status",   "error",    "seconds",
                        "sheets", "hidden_sheets", "controls", "formulas", "has_vba"};
        overview.rows = {
            {"1", "/m/<a>.xls", "done", "", "1.5", "2", "0", "1", "12", "1"},
            {"2", "/m/b.xls", "failed", "Kaputt %1 & mehr. Rest", "", "0", "0", "0", "0", "0"}};
        const QString page = QString::fromUtf8(htmlReport(overview, "/x/db.sqlite", "heute"));
        QVERIFY(page.startsWith("<!DOCTYPE html>"));
        QVERIFY(page.contains("/m/&lt;a&gt;.xls"));
        QVERIFY(page.contains("Kaputt %1 &amp; mehr"));
        QCOMPARE(page.count("<svg"), 4);
        QVERIFY(page.contains("<script>"));
        QVERIFY(!page.contains("src=") && !page.contains("href="));
        QVERIFY(page.contains("<tr class=\"failed\">"));
    }

    void progressLines() {
        ScanCounts counts{10, 2, 8, 3, 1};
        QCOMPARE(progressText(counts, 40),
                 QString("4/8 Arbeitsmappen, 1 fehlgeschlagen, 6,0 je Minute, noch etwa 40 s"));
        QCOMPARE(summaryText(counts, 40),
                 QString("scan: 10 Arbeitsmappen gefunden, 2 unverändert übersprungen, 3 fertig, "
                         "1 fehlgeschlagen, 4 offen in 40,0 s."));
    }
};

QTEST_GUILESS_MAIN(TestScan)
#include "tst_scan.moc"
