// scan's parts on a real SQLite database, with the in-memory engine for the worker: database
// targets, list tables' column names, finding workbooks, reading files untouched, the quick
// pass into contents and paths (copies once, incremental, failures by class), the queue of
// contents (claims, takeover, killed runs), a worker's run, people without names, the share's
// groups (copies, version families), the overview view, and the HTML report.
#include "DatabaseTarget.h"
#include "ExcelHandler.h"
#include "ExitStatus.h"
#include "Failures.h"
#include "HtmlReport.h"
#include "InventoryWorkbooks.h"
#include "MemoryEngine.h"
#include "Overview.h"
#include "Privacy.h"
#include "QuickPass.h"
#include "Registering.h"
#include "ReportLists.h"
#include "ReportPage.h"
#include "ScanCounts.h"
#include "ScanDatabase.h"
#include "ScanHistory.h"
#include "ScanQueue.h"
#include "ScanSchema.h"
#include "ScanWorker.h"
#include "ShareFacts.h"
#include "StoreResult.h"
#include "UntouchedFile.h"
#include "WorkbookFiles.h"
#include "XlsFixture.h"

#include <fcntl.h>
#include <QBuffer>
#include <QCryptographicHash>
#include <QProcess>
#include <QSqlRecord>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

using namespace scan;
using namespace inventoryBooks;

Q_DECLARE_METATYPE(scan::AccessTime)

namespace {

constexpr qint64 kLimit = qint64(64) * 1024 * 1024;

QStringList paths(const std::vector<WorkbookFile>& files) {
    QStringList result;
    for (const WorkbookFile& file : files)
        result << file.path;
    return result;
}

qint64 scalar(ScanDatabase& database, const QString& sql, const QVariantList& values = {}) {
    QSqlQuery query = database.exec(sql, values);
    return query.next() ? query.value(0).toLongLong() : -1;
}

QString text(ScanDatabase& database, const QString& sql, const QVariantList& values = {}) {
    QSqlQuery query = database.exec(sql, values);
    return query.next() ? query.value(0).toString() : QStringLiteral("<none>");
}

// A column of the overview, by file name.
QMap<QString, QString> byName(ScanDatabase& database, const QString& column) {
    const Overview overview = readOverview(database);
    QMap<QString, QString> result;
    for (const QStringList& row : overview.rows)
        result.insert(row[overview.column(QStringLiteral("path"))].section(u'/', -2),
                      row[overview.column(column)]);
    return result;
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

// Access time as the system keeps it, and set to a day long past: with relatime, the next read
// of an unprotected file moves it.
qint64 accessTime(const QString& path) {
    struct stat info {};
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_atim.tv_sec) : -1;
}
constexpr qint64 kLongAgo = 978307200; // 2001-01-01
void ageAccessTime(const QString& path) {
    const struct timespec times[2] = {{kLongAgo, 0}, {0, UTIME_OMIT}};
    utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

// A small .xls: its bytes vary with value.
QByteArray xls(double value) {
    fixture::Workbook workbook;
    fixture::Sheet sheet;
    sheet.name = QStringLiteral("Tabelle1");
    sheet.body = fixture::number(1, 1, value) + fixture::formulaWithNumber(2, 1, value * 2);
    workbook.sheets = {sheet};
    return fixture::xlsFile(workbook);
}

// An .xlsx whose core properties name an author.
QByteArray xlsxBy(const QString& author, const QDir& scratch) {
    const QByteArray path = scratch.filePath(QStringLiteral("p.xlsx")).toLocal8Bit();
    int error = 0;
    zip_t* zip = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    const QList<std::pair<const char*, QByteArray>> parts = {
        {"_rels/.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"r1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook/>"},
        {"docProps/core.xml",
         "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
         "core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:creator>" +
             author.toUtf8() + "</dc:creator><cp:lastModifiedBy>" + author.toUtf8() +
             "</cp:lastModifiedBy></cp:coreProperties>"}};
    std::vector<QByteArray> keep;
    for (const auto& [name, data] : parts) {
        keep.push_back(data);
        zip_file_add(
            zip, name,
            zip_source_buffer(zip, keep.back().constData(), zip_uint64_t(keep.back().size()), 0),
            0);
    }
    zip_close(zip);
    return readAll(QString::fromLocal8Bit(path));
}

DatabaseTarget sqlite(const QString& file) {
    DatabaseTarget target;
    target.sqliteFile = file;
    return target;
}

int runWorker(const DatabaseTarget& target, QByteArray* lines = nullptr,
              const QByteArray& names = {}) {
    QBuffer in;
    in.setData(names);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int status = runScanWorker(target, 60, in, out, err);
    if (lines)
        *lines = out.data();
    if (!err.data().isEmpty())
        qWarning("%s", err.data().constData());
    return status;
}

} // namespace

class TestScan : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ScanDatabase> m_database;
    qint64 m_scan = 0;

    ScanDatabase& db() { return *m_database; }
    QString folder() const { return m_dir.filePath("mappen"); }
    DatabaseTarget target() const { return sqlite(m_dir.filePath("scan.sqlite")); }

    std::vector<WorkbookFile> found() { return findWorkbooks({folder()}).files; }

    // planScan, the quick pass over what it leaves to read, and settling, as a scan does them.
    ScanPlan quickScan(const Privacy& privacy = {}, std::vector<WorkbookFile> files = {}) {
        if (files.empty())
            files = found();
        m_scan = beginScan(db(), false, privacy.withoutNames());
        const ScanPlan plan = planScan(db(), files, privacy, m_scan);
        std::vector<WorkbookFile> toRead;
        for (const qsizetype i : plan.toRead)
            toRead.push_back(files[size_t(i)]);
        runQuickPass(paths(toRead), kLimit, 2, [&](std::vector<QuickResult>&& batch, int) {
            storeQuickResults(db(), toRead, batch, privacy, m_scan, kLimit);
            return true;
        });
        settleContents(db(), m_scan);
        return plan;
    }

    // The in-memory engine's workbooks are JSON: entered as contents to inventory as a quick
    // pass enters an .xls, each by its bytes.
    void enterForDeepPass(const Privacy& privacy = {}) {
        const std::vector<WorkbookFile> files = found();
        std::vector<QuickResult> results;
        for (qsizetype i = 0; i < qsizetype(files.size()); ++i) {
            const FileBytes file = readUntouched(files[size_t(i)].path, kLimit);
            QuickResult result;
            result.index = i;
            result.sha256 = file.sha256;
            result.bytes = file.size;
            result.facts.format = xlsfile::FileFormat::Xls;
            results.push_back(result);
        }
        storeQuickResults(db(), files, results, privacy,
                          beginScan(db(), false, privacy.withoutNames()), kLimit);
    }

private slots:
    void init() {
        m_database.reset();
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(folder()));
        m_database = std::make_unique<ScanDatabase>(target());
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

    // A database of the earlier layout (one queue entry per file) is refused with a reason, by
    // scan and by report.
    void olderDatabaseRefused() {
        m_database.reset();
        const DatabaseTarget old = sqlite(m_dir.filePath("alt.sqlite"));
        {
            ScanDatabase database(old);
            database.exec(
                "CREATE TABLE workbooks (id INTEGER PRIMARY KEY, path TEXT, status TEXT)");
            QVERIFY_THROWS_EXCEPTION(DatabaseError, createSchema(database));
        }
        QBuffer err;
        err.open(QIODevice::WriteOnly);
        QCOMPARE(runReport(old, m_dir.filePath("bericht.html"), err), int(kExitUsage));
        QVERIFY2(err.data().contains("älteren Fassung"), err.data().constData());
    }

    // Folders are searched through; every format inventory opens, in any case; the lock files
    // of office programs, other files and links left out; a file named is taken whatever its
    // name; a missing path is a problem. Each file with its owner.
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
        const WorkbookFile& a = result.files[size_t(expected.indexOf(folder() + "/a.xls"))];
        QCOMPARE(a.size, kSmall.size());
        QCOMPARE(a.owner, QFileInfo(a.path).owner());
    }

    // Reading leaves the access time as it was, with O_NOATIME and without it (then set back);
    // the bytes and their SHA-256 are the file's; a file over the limit is only hashed.
    void untouchedReading_data() {
        QTest::addColumn<AccessTime>("way");
        QTest::newRow("O_NOATIME") << AccessTime::NotTouched;
        QTest::newRow("set back") << AccessTime::SetBack;
    }
    void untouchedReading() {
        QFETCH(AccessTime, way);
        const QByteArray bytes = xls(4.5).repeated(3);
        const QString path = write(folder(), "a.xls", bytes);
        const QString sha = QString::fromLatin1(
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        ageAccessTime(path);
        const FileBytes whole = readUntouched(path, kLimit, way);
        QCOMPARE(whole.bytes, bytes);
        QCOMPARE(whole.sha256, sha);
        QCOMPARE(whole.size, bytes.size());
        const FileBytes large = readUntouched(path, bytes.size() - 1, way);
        QVERIFY(large.tooLarge && large.bytes.isEmpty());
        QCOMPARE(large.sha256, sha);
        QCOMPARE(accessTime(path), kLongAgo);

        // What reads the file meanwhile (the engine's copy) leaves it as it was too.
        {
            const KeptAccessTime kept(path);
            QVERIFY(!readAll(path).isEmpty());
            QVERIFY(accessTime(path) != kLongAgo); // the system does move it
        }
        QCOMPARE(accessTime(path), kLongAgo);

        const FileBytes missing = readUntouched(folder() + "/fehlt.xls", kLimit, way);
        QVERIFY(missing.error.contains("fehlt.xls") && missing.sha256.isEmpty());
    }

    // The quick pass stores one content per distinct SHA-256 and every path pointing to it; a
    // workbook waits for the deep pass, what the quick pass judges alone is failed with its
    // class and a reason naming the format; a file gone before it was read keeps its reason.
    void quickPassContents() {
        write(folder(), "a.xls", xls(1));
        write(folder(), "kopie/a.xls", xls(1));
        write(folder(), "noch eine Kopie.xls", xls(1));
        write(folder(), "b.xls", xls(2));
        write(folder(), "web.xls", "<html><body><table><tr><td>1</td></tr></table></body></html>");
        write(folder(), "leer.xls", "");
        std::vector<WorkbookFile> files = found();
        files.push_back({folder() + "/weg.xls", 10, mtimeText(QDateTime::currentDateTime()), {}});

        const ScanPlan plan = quickScan({}, files);
        QCOMPARE(int(plan.toRead.size()), 7);
        QCOMPARE(scalar(db(), "SELECT count(*) FROM contents"), 4);
        QCOMPARE(settleContents(db(), m_scan), 4);
        QCOMPARE(byName(db(), "copies"),
                 (QMap<QString, QString>{{"kopie/a.xls", "3"},
                                         {"mappen/a.xls", "3"},
                                         {"mappen/noch eine Kopie.xls", "3"},
                                         {"mappen/b.xls", "1"},
                                         {"mappen/web.xls", "1"},
                                         {"mappen/leer.xls", "1"},
                                         {"mappen/weg.xls", "0"}}));
        QCOMPARE(byName(db(), "status"),
                 (QMap<QString, QString>{{"kopie/a.xls", "pending"},
                                         {"mappen/a.xls", "pending"},
                                         {"mappen/noch eine Kopie.xls", "pending"},
                                         {"mappen/b.xls", "pending"},
                                         {"mappen/web.xls", "failed"},
                                         {"mappen/leer.xls", "failed"},
                                         {"mappen/weg.xls", "failed"}}));
        const QMap<QString, QString> failures = byName(db(), "failure");
        QCOMPARE(failures["mappen/web.xls"], QString("not_workbook"));
        QCOMPARE(failures["mappen/weg.xls"], QString("unreadable"));
        QVERIFY(byName(db(), "error")["mappen/web.xls"].contains("HTML-Seite"));
        QVERIFY(byName(db(), "error")["mappen/weg.xls"].contains("weg.xls"));
        QCOMPARE(byName(db(), "format")["mappen/b.xls"], QString("xls"));
        QCOMPARE(byName(db(), "formulas")["mappen/b.xls"], QString("1"));
        QCOMPARE(failedFiles(db(), m_scan), 3);
    }

    // A second scan reads only new and changed files: a touched file of the same bytes keeps
    // its content and what the deep pass found; a changed one gets a new content and its old
    // one goes with its rows; a content failed for a passing reason is queued again, one the
    // quick pass judged is not.
    void incrementalScans() {
        const QString a = write(folder(), "a.xls", xls(1));
        const QString b = write(folder(), "b.xls", xls(2));
        const QString c = write(folder(), "c.xls", xls(3));
        write(folder(), "web.xls", "<html></html>");
        quickScan();
        const qint64 aContent =
            scalar(db(), "SELECT content_id FROM workbooks WHERE path = ?", {a});
        const qint64 bContent =
            scalar(db(), "SELECT content_id FROM workbooks WHERE path = ?", {b});
        db().exec("UPDATE contents SET status = 'done' WHERE id IN (?, ?)", {aContent, bContent});
        db().exec("INSERT INTO protocol (content_id, line_no, text) VALUES (?, 1, 'alt')",
                  {bContent});
        db().exec("UPDATE contents SET status = 'failed', failure = 'timeout' WHERE id = (SELECT "
                  "content_id FROM workbooks WHERE path = ?)",
                  {c});

        QCOMPARE(int(quickScan().toRead.size()), 0);
        QCOMPARE(text(db(),
                      "SELECT c.status FROM contents c JOIN workbooks w ON w.content_id = "
                      "c.id WHERE w.path = ?",
                      {c}),
                 QString("pending"));
        QCOMPARE(byName(db(), "status")["mappen/web.xls"], QString("failed"));

        setMtime(a, QDateTime::currentDateTime().addDays(-1)); // touched, same bytes
        write(folder(), "b.xls", xls(5));                      // changed
        const ScanPlan third = quickScan();
        QCOMPARE(third.unchanged, 2);
        QCOMPARE(int(third.toRead.size()), 2);
        QCOMPARE(scalar(db(), "SELECT content_id FROM workbooks WHERE path = ?", {a}), aContent);
        QCOMPARE(byName(db(), "status")["mappen/a.xls"], QString("done"));
        QVERIFY(scalar(db(), "SELECT content_id FROM workbooks WHERE path = ?", {b}) != bContent);
        QCOMPARE(scalar(db(), "SELECT count(*) FROM contents WHERE id = ?", {bContent}), 0);
        QCOMPARE(scalar(db(), "SELECT count(*) FROM protocol"), 0);
        QCOMPARE(int(quickScan().toRead.size()), 0);
    }

    // Claims go in order, each content to one worker; one held longer than the timeout is
    // taken over, and its first worker can then write nothing; a killed run's claims go back.
    void claims() {
        write(folder(), "a.xls", xls(1));
        write(folder(), "b.xls", xls(2));
        write(folder(), "kopie-b.xls", xls(2));
        quickScan();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto first = claimNext(db(), "h:1", now.addSecs(-60));
        const auto second = claimNext(db(), "h:2", now.addSecs(-60));
        QVERIFY(first && second);
        QCOMPARE(pathsOf(db(), first->id), QStringList{folder() + "/a.xls"});
        QCOMPARE(pathsOf(db(), second->id),
                 QStringList({folder() + "/b.xls", folder() + "/kopie-b.xls"}));
        QVERIFY(!claimNext(db(), "h:3", now.addSecs(-60)));

        // Held longer than the timeout: h:3 takes a.xls over; h:1 finds it gone.
        QVERIFY(!claimNext(db(), "h:3", now.addSecs(1), {first->id, second->id}));
        const auto takenOver = claimNext(db(), "h:3", now.addSecs(1));
        QVERIFY(takenOver && takenOver->id == first->id);
        ReportLists lists;
        const Privacy names;
        QVERIFY(!storeResult(db(), first->id, "h:1", {QString(), {}, {"alt"}, lists, 1}, names));
        QVERIFY(storeResult(db(), takenOver->id, "h:3", {QString(), {}, {"neu"}, lists, 1}, names));
        QCOMPARE(scalar(db(), "SELECT count(*) FROM protocol"), 1);

        // A failed claim of a worker that is gone, and one of a process that ended.
        failClaim(db(), second->id, "h:2", failureCode(Failure::Timeout), "weg");
        QCOMPARE(byName(db(), "failure")["mappen/kopie-b.xls"], QString("timeout"));
        // A worker is known by its command line; this test's own process is none.
        QProcess worker;
        worker.start("sh", {"-c", "sleep 60", "scan-worker"});
        QVERIFY(worker.waitForStarted());
        QTRY_VERIFY(readAll(QStringLiteral("/proc/%1/cmdline").arg(worker.processId()))
                        .contains("scan-worker"));
        db().exec("UPDATE contents SET status = 'running', worker = ? WHERE id = ?",
                  {workerName(getpid()), second->id});
        db().exec("UPDATE contents SET status = 'running', worker = ? WHERE id = ?",
                  {workerName(worker.processId()), first->id});
        QCOMPARE(reclaimDeadLocalClaims(db()), 1);
        QCOMPARE(byName(db(), "status"),
                 (QMap<QString, QString>{{"mappen/a.xls", "running"},
                                         {"mappen/b.xls", "pending"},
                                         {"mappen/kopie-b.xls", "pending"}}));
        worker.kill();
        worker.waitForFinished();
    }

    // A worker on the in-memory engine inventories each content once, whatever number of
    // copies: its rows once, the overview counting them for every path; a failure gets its
    // class; the files' access times stay; a second run replaces rows rather than adding.
    void workerRun() {
        ExcelHandler::SetEngineFactory(std::make_shared<memengine::MemoryEngineFactory>());
        const QString voll = write(folder(), "voll.xls", kFull);
        write(folder(), "kopie/voll.xls", kFull);
        write(folder(), "klein.xls", kSmall);
        write(folder(), "kaputt.xls", "{kein JSON");
        enterForDeepPass();
        for (const WorkbookFile& file : found())
            ageAccessTime(file.path);
        QByteArray lines;
        QCOMPARE(runWorker(target(), &lines), int(kExitOk));
        QCOMPARE(lines.count("claimed "), 3);
        QCOMPARE(lines.count(" done\n"), 2);
        QCOMPARE(byName(db(), "status"), (QMap<QString, QString>{{"kopie/voll.xls", "done"},
                                                                 {"mappen/voll.xls", "done"},
                                                                 {"mappen/klein.xls", "done"},
                                                                 {"mappen/kaputt.xls", "failed"}}));
        QCOMPARE(byName(db(), "failure")["mappen/kaputt.xls"], QString("not_workbook"));
        QVERIFY(!byName(db(), "error")["mappen/kaputt.xls"].isEmpty());
        for (const WorkbookFile& file : found())
            QCOMPARE(accessTime(file.path), kLongAgo);

        const Overview overview = readOverview(db());
        QCOMPARE(overview.rows.size(), size_t(4));
        for (const QString& path : {QString("kopie/voll.xls"), QString("mappen/voll.xls")}) {
            const QStringList row = *std::find_if(
                overview.rows.begin(), overview.rows.end(),
                [&](const QStringList& r) { return r[overview.column("path")].endsWith(path); });
            const auto at = [&](const char* column) { return row[overview.column(column)]; };
            QCOMPARE(at("sheets"), QString("4"));
            QCOMPARE(at("hidden_sheets"), QString("1"));
            QCOMPARE(at("formulas"), QString("3"));
            QCOMPARE(at("formula_errors"), QString("2"));
            QCOMPARE(at("has_vba"), QString("1"));
            QCOMPARE(at("names"), QString("1"));
            QCOMPARE(at("controls"), QString("1"));
            QCOMPARE(at("validations"), QString("1"));
            QCOMPARE(at("charts"), QString("1"));
            QCOMPARE(at("copies"), QString("2"));
        }
        const qint64 rows = scalar(db(), "SELECT count(*) FROM formulas");
        QCOMPARE(rows, 4); // voll's three once, klein's one

        db().exec("UPDATE contents SET status = 'pending'");
        QCOMPARE(runWorker(target()), int(kExitOk));
        QCOMPARE(scalar(db(), "SELECT count(*) FROM formulas"), rows);
        Q_UNUSED(voll);
    }

    // A content whose file changed after the quick pass is failed as changed; one none of whose
    // files is here is left in the queue for a worker that finds it.
    void workerMeetsChangedAndMissingFiles() {
        ExcelHandler::SetEngineFactory(std::make_shared<memengine::MemoryEngineFactory>());
        const QString changed = write(folder(), "anders.xls", kSmall);
        const QString gone = write(folder(), "weg.xls", kFull);
        enterForDeepPass();
        write(folder(), "anders.xls", kFull);
        QVERIFY(QFile::remove(gone));
        QCOMPARE(runWorker(target()), int(kExitOk));
        QCOMPARE(byName(db(), "failure")["mappen/anders.xls"], QString("changed"));
        QCOMPARE(byName(db(), "status")["mappen/weg.xls"], QString("pending"));
        Q_UNUSED(changed);
    }

    // The user part of paths in any text, with either separator, in any case; common folders
    // and a file's own name are no one's.
    void pseudonymsInTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name"); // the user's, replaced; empty: nothing replaced
        QTest::newRow("windows") << "C:\\Users\\amueller\\Documents\\Kalkulation.xls"
                                 << "amueller";
        QTest::newRow("case and slash") << "c:/USERS/amueller/x.xls"
                                        << "amueller";
        QTest::newRow("xp") << "C:\\Documents and Settings\\Anna Müller\\Desktop\\a.xls"
                            << "Anna Müller";
        QTest::newRow("german xp") << "C:\\Dokumente und Einstellungen\\amueller\\x.xls"
                                   << "amueller";
        QTest::newRow("home") << "/home/amueller/share/x.xls"
                              << "amueller";
        QTest::newRow("mounted share") << "/mnt/fs/Users/amueller/x.xls"
                                       << "amueller";
        QTest::newRow("link in a formula") << "='C:\\Users\\amueller\\[Preise.xls]Blatt1'!$A$1*2"
                                           << "amueller";
        QTest::newRow("public") << "C:\\Users\\Public\\Documents\\x.xls"
                                << "";
        QTest::newRow("file, not folder") << "/srv/Users/liste.xls"
                                          << "";
        QTest::newRow("no path") << "Summe der Umsätze"
                                 << "";
    }
    void pseudonymsInTexts() {
        QFETCH(QString, text);
        QFETCH(QString, name);
        const Privacy privacy(QByteArray(32, 'k'));
        const QString replaced = privacy.text(text);
        if (name.isEmpty()) {
            QCOMPARE(replaced, text);
            return;
        }
        QCOMPARE(replaced, QString(text).replace(name, privacy.person(name)));
        QVERIFY(!replaced.contains(name, Qt::CaseInsensitive));
        QCOMPARE(privacy.text(replaced), replaced); // already pseudonymous
        QCOMPARE(Privacy::reveal(replaced, privacy.namesBehind({text})), text);
        QCOMPARE(Privacy::reveal(replaced, {}), QString());
        QCOMPARE(Privacy().text(text), text);
    }

    // A pseudonym is stable for one key and the same person (also in another case), another
    // for another key; the database keeps its choice and its key.
    void pseudonymsStable() {
        const Privacy one(QByteArray(32, 'a'));
        QVERIFY(one.person("Anna Müller").startsWith("Person-"));
        QCOMPARE(one.person("Anna Müller"), Privacy(QByteArray(32, 'a')).person(" anna müller"));
        QVERIFY(one.person("Anna Müller") != one.person("Anne Müller"));
        QVERIFY(one.person("Anna Müller") != Privacy(QByteArray(32, 'b')).person("Anna Müller"));
        QCOMPARE(Privacy().person("Anna Müller"), QString("Anna Müller"));

        const Privacy first = openPrivacy(db(), true);
        QVERIFY(first.withoutNames());
        QCOMPARE(openPrivacy(db(), true).person("x"), first.person("x"));
        QCOMPARE(storedPrivacy(db()).person("x"), first.person("x"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, openPrivacy(db(), false));
        m_database = std::make_unique<ScanDatabase>(sqlite(m_dir.filePath("mit.sqlite")));
        createSchema(db());
        QVERIFY(!openPrivacy(db(), false).withoutNames());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, openPrivacy(db(), true));
    }

    // Without names nothing in the database or the report names a person: not the authors, not
    // the owners, not the user folders of the paths; a worker given the names behind the
    // pseudonyms still finds the files, one given none leaves them.
    void withoutNames() {
        ExcelHandler::SetEngineFactory(std::make_shared<memengine::MemoryEngineFactory>());
        const QDir anna(folder() + "/home/annaschmidt/Projekte");
        write(anna, "Plan.xlsx", xlsxBy("Anna Schmidt", QDir(m_dir.path())));
        const Privacy privacy = openPrivacy(db(), true);
        quickScan(privacy);
        QVERIFY(text(db(), "SELECT author FROM contents").startsWith("Person-"));
        QVERIFY(text(db(), "SELECT last_saved_by FROM contents").startsWith("Person-"));
        QVERIFY(text(db(), "SELECT owner FROM workbooks").startsWith("Person-"));

        write(anna, "Liste.xls", kFull);
        db().exec("DELETE FROM workbooks");
        db().exec("DELETE FROM contents");
        enterForDeepPass(privacy);
        QCOMPARE(runWorker(target()), int(kExitOk));
        QCOMPARE(scalar(db(), "SELECT count(*) FROM contents WHERE status = 'done'"), 0);
        QByteArray names;
        for (auto [pseudonym, name] : privacy.namesBehind(paths(found())).asKeyValueRange())
            names += pseudonym.toUtf8() + '\t' + name.toUtf8() + '\n';
        QCOMPARE(runWorker(target(), nullptr, names), int(kExitOk));
        QCOMPARE(scalar(db(), "SELECT count(*) FROM contents WHERE status = 'pending'"), 0);

        QStringList everything;
        for (const QString& table : db().db().tables()) {
            if (table == "settings")
                continue;
            QSqlQuery query = db().exec(QStringLiteral("SELECT * FROM %1").arg(quoted(table)));
            while (query.next()) {
                for (int i = 0; i < query.record().count(); ++i)
                    everything << query.value(i).toString();
            }
        }
        const QString report =
            QString::fromUtf8(htmlReport(readOverview(db()), readShareFacts(db()), "db", "heute"));
        for (const QString& person :
             {QString("annaschmidt"), QString("Anna Schmidt"), QFileInfo(m_dir.path()).owner()}) {
            QVERIFY2(!everything.join('\n').contains(person, Qt::CaseInsensitive),
                     qPrintable(person));
            QVERIFY2(!report.contains(person, Qt::CaseInsensitive), qPrintable(person));
        }
        QVERIFY(report.contains("Pseudonyme"));
    }

    // Copies: one content in several places, the most places first; version families: one name
    // in several folders with several contents, the newest first; a name with one content in
    // several places, or one folder, is none.
    void shareGroups() {
        ShareFacts facts;
        const auto file = [](const char* path, const char* mtime, qint64 content) {
            return ShareFile{QString::fromUtf8(path),
                             QString::fromLatin1(mtime),
                             "o",
                             content,
                             content * 100,
                             "xls"};
        };
        facts.files = {file("/a/Budget.xls", "2020-01-01T00:00:00.000Z", 1),
                       file("/b/budget.XLS", "2022-01-01T00:00:00.000Z", 2),
                       file("/c/Budget.xls", "2021-01-01T00:00:00.000Z", 1),
                       file("/d/Liste.xls", "2020-01-01T00:00:00.000Z", 3),
                       file("/e/Liste.xls", "2020-01-01T00:00:00.000Z", 3),
                       file("/e/Liste.xls", "2020-01-01T00:00:00.000Z", 3),
                       file("/f/Notiz.xls", "2020-01-01T00:00:00.000Z", 4),
                       file("/g/Notiz.xls", "2020-01-01T00:00:00.000Z", 0)};
        const std::vector<CopyGroup> copies = copyGroups(facts);
        QCOMPARE(copies.size(), size_t(2));
        QCOMPARE(copies[0].contentId, 3);
        QCOMPARE(copies[0].places.size(), size_t(3));
        QCOMPARE(copies[1].contentId, 1);
        QCOMPARE(copies[1].places.size(), size_t(2));

        const std::vector<VersionFamily> families = versionFamilies(facts);
        QCOMPARE(families.size(), size_t(1));
        QCOMPARE(families[0].name, QString("budget.XLS"));
        QCOMPARE(families[0].versions, 2);
        QStringList order;
        for (const ShareFile* f : families[0].files)
            order << f->path;
        QCOMPARE(order, QStringList({"/b/budget.XLS", "/c/Budget.xls", "/a/Budget.xls"}));
    }

    // The page stands alone: escaped texts, the charts, the sorting script; a reason holding
    // "%1" stays as it is; the share's sections count failures by class, show copies and the
    // latest scan's rate.
    void htmlPage() {
        Overview overview;
        overview.columns =
            QStringList{"id",     "path",          "status",   "error",    "seconds", "failure",
                        "sheets", "hidden_sheets", "controls", "formulas", "has_vba"};
        overview.rows = {{"1", "/m/<a>.xls", "done", "", "1.5", "", "2", "0", "1", "12", "1"},
                         {"2", "/m/b.xls", "failed", "Kaputt %1 & mehr. Rest", "", "password", "0",
                          "0", "0", "0", "0"},
                         {"3", "/n/b.xls", "failed", "Kaputt %1 & mehr. Rest", "", "password", "0",
                          "0", "0", "0", "0"}};
        ShareFacts share;
        share.files = {{"/m/<a>.xls", "2020-01-01T00:00:00.000Z", "anna", 1, 1 << 20, "xls"},
                       {"/m/b.xls", "2021-01-01T00:00:00.000Z", "bernd", 2, 10, "xls"},
                       {"/n/b.xls", "2021-01-01T00:00:00.000Z", "bernd", 2, 10, "xls"}};
        ScanRecord scan;
        scan.host = "rechner";
        scan.started = QDateTime::currentDateTimeUtc();
        scan.files = 3;
        scan.filesRead = 3;
        scan.quickSeconds = 0.5;
        share.scans = {scan};
        const QString page =
            QString::fromUtf8(htmlReport(overview, share, "/x/db.sqlite", "heute"));
        QVERIFY(page.startsWith("<!DOCTYPE html>"));
        QVERIFY(page.contains("/m/&lt;a&gt;.xls"));
        QVERIFY(page.contains("Kaputt %1 &amp; mehr"));
        QCOMPARE(page.count("<svg"), 5);
        QVERIFY(page.contains("<script>"));
        QVERIFY(!page.contains("src=") && !page.contains("href="));
        QVERIFY(page.contains("<tr class=\"failed\">"));
        QVERIFY(page.contains("<td>kennwortgeschützt</td><td class=\"n\">2</td>"));
        QVERIFY(page.contains("<td>Zeitüberschreitung</td><td class=\"n\">0</td>"));
        QVERIFY(page.contains("1 Inhalte liegen an mehreren Orten; 1 Dateien sind Kopien"));
        QVERIFY(page.contains("3 gelesen in 0,5 s (6,0 je Sekunde)"));
    }

    void progressLines() {
        ScanCounts counts;
        counts.total = 12;
        counts.unchanged = 2;
        counts.toRead = 10;
        counts.read = 4;
        counts.contents = 9;
        counts.queued = 8;
        counts.done = 3;
        counts.deepFailed = 1;
        counts.failed = 2;
        QCOMPARE(quickProgressText(counts, 2),
                 QString("Schnelldurchgang 4/10 Dateien, 2,0 je Sekunde, noch etwa 3 s"));
        QCOMPARE(progressText(counts, 40),
                 QString("4/8 Arbeitsmappen, 1 fehlgeschlagen, 6,0 je Minute, noch etwa 40 s"));
        QCOMPARE(summaryText(counts, 2, 42),
                 QString("scan: 12 Arbeitsmappen gefunden, 2 unverändert übersprungen, 4 gelesen "
                         "in 2,0 s, 9 verschiedene Inhalte, 3 fertig, 2 fehlgeschlagen, 4 offen "
                         "in 42,0 s."));
    }
};

QTEST_GUILESS_MAIN(TestScan)
#include "tst_scan.moc"
