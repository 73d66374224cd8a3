// "mappenlupe inventory" against hostile and unlucky input, as the program itself under memory
// limits: pipes, devices, huge sparse files, folders, a damaged compound file and names of any
// bytes each get a German error while the other workbooks are done; CSV files are never written
// through planted links; a signal ends the run with whole JSON; and nothing stays in the temp
// folder, also after a killed run.
#include "Fixtures.h"
#include "InventoryChecks.h"

#include <csignal>
#include <fcntl.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtEndian>
#include <QtTest>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace inventoryChecks;

namespace {

// Gross.xls: a few kilobytes whose formulas make LibreOffice build matrices of 16 million cells
// (about 130 MB each) when it calculates them.
const QByteArray kSpec = R"json({"workbooks": [
  {"file": "Klein.xls", "sheets": [{"name": "Blatt", "cells": {"A1": 1, "A2": "=A1+1"}}]},
  {"file": "Gross.xls", "builder": "writeexcel",
   "sheets": [{"name": "Daten", "cells": {"A1": 1,
     "A2": {"formula": "=SUMPRODUCT(B1:IV65536*2)"}, "A3": {"formula": "=SUMPRODUCT(B1:IV65536*3)"},
     "A4": {"formula": "=SUMPRODUCT(B1:IV65536*4)"}, "A5": {"formula": "=SUMPRODUCT(B1:IV65536*5)"}}}]}
]})json";

// The program's own data may not pass this: a file it reads whole would break it.
constexpr rlim_t kProgramMemory = rlim_t(1536) * 1024 * 1024;

struct Run {
    int status = -1;
    QByteArray out;
    QString err;
};

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool copyTo(const QByteArray& bytes, const QByteArray& nativePath) {
    QFile file;
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    return fd >= 0 && file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) &&
           file.write(bytes) == bytes.size();
}

// The compound file's directory entry of the workbook stream claims a size far beyond the file:
// libgsf's own checks fail on it.
QByteArray withOversizedStream(QByteArray workbook) {
    const QByteArray name = QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16);
    const qsizetype entry = workbook.indexOf(name);
    if (entry >= 0)
        qToLittleEndian<quint32>(0x7ffffff0, workbook.data() + entry + 120);
    return workbook;
}

QStringList errors(const QJsonArray& elements) {
    QStringList result;
    for (const QJsonValue& element : elements)
        result << element["error"].toString();
    return result;
}

} // namespace

class TestHostileInputs : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_books;  // regular workbooks, compared before and after
    QTemporaryDir m_hazard; // pipe, device link, folder, sparse file, names of other bytes
    QTemporaryDir m_temp;   // the program's TMPDIR: empty after every run
    QTemporaryDir m_cache;
    QTemporaryDir m_out;
    QMap<QString, QByteArray> m_before;

    QString book(const QString& name) const { return m_books.filePath(name); }
    QString hazard(const QString& name) const { return m_hazard.filePath(name); }

    // The program through sh, so that arguments can carry bytes that are not UTF-8 (globs,
    // printf); the shell gets the program as $0.
    QProcess* start(const QString& script, const QStringList& arguments) {
        auto* process = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_cache.path());
        env.insert(QStringLiteral("TMPDIR"), m_temp.path());
        env.insert(QStringLiteral("HAZARD"), m_hazard.path());
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(m_out.path());
        process->setChildProcessModifier([] {
            const rlimit limit{kProgramMemory, kProgramMemory};
            setrlimit(RLIMIT_DATA, &limit);
        });
        process->start(QStringLiteral("/bin/sh"),
                       QStringList{QStringLiteral("-c"), script, QStringLiteral(ML_MAPPENLUPE)} +
                           arguments);
        return process;
    }

    Run finish(QProcess* process, const QByteArray& outSoFar = {}) {
        Run run;
        if (!process->waitForFinished(300000)) {
            process->kill();
            process->waitForFinished();
            return run;
        }
        run.status = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -2;
        run.out = outSoFar + process->readAllStandardOutput();
        run.err = QString::fromUtf8(process->readAllStandardError());
        delete process;
        return run;
    }

    Run mappenlupe(const QStringList& arguments, const QString& script = "exec \"$0\" \"$@\"") {
        return finish(start(script, arguments));
    }

    QStringList leftInTemp() const {
        return QDir(m_temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                             QDir::Hidden | QDir::System);
    }

    // Started on a batch; answers once the first workbook's element is out.
    QProcess* startBatchAndWaitForFirst(QByteArray* out) {
        QStringList arguments{QStringLiteral("inventory")};
        for (int i = 0; i < 8; ++i)
            arguments << book("Klein.xls");
        QProcess* process = start(QStringLiteral("exec \"$0\" \"$@\""), arguments);
        QElapsedTimer clock;
        clock.start();
        while (!out->contains("\"lists\"") && clock.elapsed() < 180000) {
            process->waitForReadyRead(1000);
            *out += process->readAllStandardOutput();
        }
        return process;
    }

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(fixtures::buildWorkbooks(kSpec, m_books.path(), &error), qPrintable(error));
        const QByteArray klein = readAll(book("Klein.xls"));
        QVERIFY(!klein.isEmpty());
        const QByteArray kaputt = withOversizedStream(klein);
        QVERIFY(kaputt != klein);
        QVERIFY(copyTo(kaputt, QFile::encodeName(book("Kaputt.xls"))));
        QVERIFY(copyTo(klein, QFile::encodeName(book("Bericht"))));
        m_before = snapshot(m_books.path());

        const QByteArray hazardDir = QFile::encodeName(m_hazard.path());
        QCOMPARE(mkfifo(hazardDir + "/Rohr.xls", 0644), 0);
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), hazard("Null.xls")));
        QVERIFY(QDir(m_hazard.path()).mkdir(QStringLiteral("Ordner.xls")));
        QFile sparse(hazard("Riesig.xls"));
        QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(qint64(600) * 1024 * 1024));
        sparse.close();
        QVERIFY(QDir(m_hazard.path()).mkdir(QStringLiteral("namen")));
        QVERIFY(copyTo(klein, hazardDir + "/namen/" + QByteArray(246, 'a') + ".xls"));
        QVERIFY(copyTo(klein, hazardDir + "/namen/Gr\xf6\xdf" + "e.xls"));
    }

    void cleanup() {
        QCOMPARE(snapshot(m_books.path()), m_before);
        QCOMPARE(leftInTemp(), QStringList());
    }

    void cleanupTestCase() {
        // No engine outlived its run.
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs))
            QVERIFY(!readAll("/proc/" + entry + "/cmdline").contains(m_cache.path().toUtf8()));
        // Names that are not UTF-8 are beyond QDir; rm takes them as bytes.
        QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), QStringLiteral("--"),
                                                 m_hazard.path(), m_out.path()});
    }

    // Each hostile file gets its German reason, at once; every sound workbook is done.
    void batchOfHostileFiles() {
        const QString notRegular = QStringLiteral(
            "ist keine gewöhnliche Datei (sondern ein Ordner, ein Gerät oder eine Pipe) und wird "
            "nicht gelesen.");
        const Run run = mappenlupe(
            {"inventory", "--engine-memory", "3000", book("Klein.xls"), hazard("Rohr.xls"),
             hazard("Null.xls"), hazard("Riesig.xls"), hazard("Ordner.xls"), book("Kaputt.xls"),
             book("Bericht")},
            QStringLiteral("exec \"$0\" \"$@\" \"$HAZARD\"/namen/*"));
        QCOMPARE(run.status, 1);
        QVERIFY2(!run.err.contains("CRITICAL") && !run.err.contains("assert"), qPrintable(run.err));
        const QJsonArray elements = QJsonDocument::fromJson(run.out).array();
        QCOMPARE(elements.size(), 9);
        const QStringList reasons = errors(elements);
        QVERIFY2(reasons[1].endsWith(notRegular), qPrintable(reasons[1]));
        QVERIFY2(reasons[2].endsWith(notRegular), qPrintable(reasons[2]));
        QVERIFY2(reasons[3].endsWith("ist 600 MB groß; gelesen werden höchstens 512 MB."),
                 qPrintable(reasons[3]));
        QVERIFY2(reasons[4].endsWith(notRegular), qPrintable(reasons[4]));
        QVERIFY2(reasons[5].startsWith("Die Arbeitsmappe ist beschädigt"), qPrintable(reasons[5]));
        for (const int sound : {0, 6, 7, 8}) {
            QVERIFY2(reasons[sound].isEmpty(), qPrintable(reasons[sound]));
            QCOMPARE(elements[sound]["lists"]["formulas"]["rows"].toArray().size(), 1);
        }
        // The name that is not UTF-8 is shown, its bytes replaced where they cannot be.
        QVERIFY2(run.out.contains("/namen/Gr??e.xls\""), run.out.constData());
    }

    // An engine that hits its memory limit is ended; the workbook says why in German, the next
    // one gets a fresh engine.
    void engineMemoryLimit() {
        const Run run =
            mappenlupe({"inventory", "--engine-memory", "250", book("Gross.xls"), book("Klein.xls")});
        QCOMPARE(run.status, 1);
        const QStringList reasons = errors(QJsonDocument::fromJson(run.out).array());
        QCOMPARE(reasons.size(), 2);
        QVERIFY2(reasons[0].contains("LibreOffice hat nicht genug Speicher bekommen (Grenze 250 MB) "
                                     "und wurde beendet."),
                 qPrintable(reasons[0]));
        QVERIFY2(reasons[1].isEmpty(), qPrintable(reasons[1]));
    }

    // The limit is an option; a file above it is not read.
    void sizeLimitOption() {
        const Run run = mappenlupe({"inventory", "--max-size=1", hazard("Riesig.xls")});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains("ist 600 MB groß; gelesen werden höchstens 1 MB."),
                 qPrintable(run.err));
    }

    // Links planted in the output folder are refused, never followed; a folder named in bytes
    // that are not UTF-8 is the folder written into.
    void csvNeverFollowsLinks() {
        QTemporaryDir outside;
        const QString victim = outside.filePath("opfer.txt");
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("bleibt") == 6);
        file.close();
        const QString folder = m_out.filePath("aus");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::link(victim, folder + "/Klein.protokoll.txt"));
        QVERIFY(QFile::link(outside.filePath("neu.txt"), folder + "/Klein.names.csv"));

        Run run = mappenlupe({"inventory", "--csv", folder, book("Klein.xls")});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains("ist keine gewöhnliche Datei (etwa eine Verknüpfung) und wird "
                                  "nicht überschrieben."),
                 qPrintable(run.err));
        QCOMPARE(readAll(victim), QByteArray("bleibt"));
        QVERIFY(!QFileInfo::exists(outside.filePath("neu.txt")));

        run = mappenlupe({"inventory", book("Klein.xls")},
                         QStringLiteral("exec \"$0\" \"$1\" --csv \"$(printf 'aus-\\366')\" \"$2\""));
        QCOMPARE(run.status, 0);
        const QByteArray written = QFile::encodeName(m_out.path()) + "/aus-\xf6/Klein.names.csv";
        QCOMPARE(access(written.constData(), F_OK), 0);
    }

    // A signal ends the run: the engine gone, whole JSON of the workbooks done, 128 + signal.
    void signalEndsTheRunCleanly_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void signalEndsTheRunCleanly() {
        QFETCH(int, signal);
        QByteArray out;
        QProcess* process = startBatchAndWaitForFirst(&out);
        QVERIFY(out.contains("\"lists\""));
        ::kill(pid_t(process->processId()), signal);
        const Run run = finish(process, out);
        QCOMPARE(run.status, 128 + signal);
        QJsonParseError error{};
        const QJsonArray elements = QJsonDocument::fromJson(run.out, &error).array();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        QVERIFY(!elements.isEmpty() && elements.size() < 8);
        for (const QString& reason : errors(elements))
            QVERIFY2(reason.isEmpty(), qPrintable(reason));
    }

    // What a killed run left, the next run removes; other files in the temp folder stay.
    void killedRunLeftoversGo() {
        QByteArray out;
        QProcess* process = startBatchAndWaitForFirst(&out);
        ::kill(pid_t(process->processId()), SIGKILL);
        finish(process, out);
        QTRY_VERIFY_WITH_TIMEOUT(!leftInTemp().isEmpty(), 5000);
        QVERIFY(QDir(m_temp.path()).mkdir("mappenlupe-fremd"));
        QFile other(m_temp.filePath("andere.txt"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();

        const Run run = mappenlupe({"inventory", book("Klein.xls")});
        QCOMPARE(run.status, 0);
        QCOMPARE(leftInTemp(), (QStringList{"andere.txt", "mappenlupe-fremd"}));
        QVERIFY(QDir(m_temp.path()).rmdir("mappenlupe-fremd"));
        QVERIFY(QFile::remove(m_temp.filePath("andere.txt")));
    }
};

QTEST_GUILESS_MAIN(TestHostileInputs)
#include "tst_hostile_inputs.moc"
