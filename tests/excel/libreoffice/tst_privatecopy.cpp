// What the engine reads before LibreOffice sees a workbook, and what it leaves in the temp folder:
// only regular files up to the size limit are read, never blocking; names of any bytes and length
// are copied; folders of a killed run are removed later, nobody else's.
#include "AutomationError.h"
#include "NativeFileName.h"
#include "PrivateCopy.h"
#include "RunFolders.h"

#include <fcntl.h>
#include <QtTest>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr qint64 kLimit = 1024 * 1024;

bool writeBytes(const QByteArray& nativePath, const QByteArray& bytes) {
    const int fd = open(nativePath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool ok = fd >= 0 && write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return close(fd) == 0 && ok;
}

// A process id that belonged to a process that has ended.
pid_t deadPid() {
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

} // namespace

class TestPrivateCopy : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    QString refusal(const QString& file, qint64 limit = kLimit) {
        try {
            lo::makePrivateCopy(file, limit);
        } catch (const excel::AutomationError& e) {
            return e.message();
        }
        return {};
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(writeBytes(QFile::encodeName(path("klein.xls")), "Inhalt"));
        QVERIFY(mkfifo(QFile::encodeName(path("rohr.xls")).constData(), 0644) == 0);
        QVERIFY(QFile::link("/dev/zero", path("null.xls")));
        QVERIFY(QFile::link(path("klein.xls"), path("verweis.xls")));
        QVERIFY(QDir(m_dir.path()).mkdir("ordner.xls"));
        QFile sparse(path("riesig.xls"));
        QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(3 * kLimit));
    }

    // Refused at once with a German reason; nothing is read from a pipe or a device.
    void refused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString notRegular =
            "ist keine gewöhnliche Datei (sondern ein Ordner, ein Gerät oder eine Pipe) und wird "
            "nicht gelesen.";
        QTest::newRow("pipe") << "rohr.xls" << notRegular;
        QTest::newRow("link to a device") << "null.xls" << notRegular;
        QTest::newRow("folder") << "ordner.xls" << notRegular;
        QTest::newRow("sparse, above the limit")
            << "riesig.xls" << "ist 3 MB groß; gelesen werden höchstens 1 MB.";
        QTest::newRow("missing") << "fehlt.xls" << "wurde nicht gefunden.";
    }
    void refused() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QElapsedTimer clock;
        clock.start();
        const QString reason = refusal(path(name));
        QVERIFY2(reason.endsWith(message), qPrintable(reason));
        QVERIFY2(reason.contains(name), qPrintable(reason));
        QVERIFY(clock.elapsed() < 5000);
    }

    // The copy holds the file's bytes; LibreOffice gets a plain name where the real one is too
    // long for its lock file, not UTF-8, or lacks .xls.
    void copied_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("copyName");
        QTest::newRow("plain") << QByteArray("Bericht.xls") << "Bericht.xls";
        QTest::newRow("through a link") << QByteArray("verweis.xls") << "verweis.xls";
        QTest::newRow("250 bytes") << QByteArray(246, 'a') + ".xls" << "Mappe.xls";
        QTest::newRow("not UTF-8") << QByteArray("Gr\xf6\xdf"
                                                 "e.xls")
                                   << "Mappe.xls";
        QTest::newRow("no .xls") << QByteArray("Bericht") << "Mappe.xls";
    }
    void copied() {
        QFETCH(QByteArray, name);
        QFETCH(QString, copyName);
        const QByteArray native = QFile::encodeName(m_dir.path()) + '/' + name;
        struct stat info {};
        if (lstat(native.constData(), &info) != 0)
            QVERIFY(writeBytes(native, "Inhalt"));
        const lo::PrivateCopy copy = lo::makePrivateCopy(excel::decodeFileName(native), kLimit);
        QCOMPARE(copy.bytes, QByteArray("Inhalt"));
        QCOMPARE(QFileInfo(copy.path).fileName(), copyName);
        QFile file(copy.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("Inhalt"));
        QVERIFY(QFileInfo(copy.path).absolutePath().startsWith(
            QDir::tempPath() + QStringLiteral("/mappenlupe-%1-copy-").arg(getpid())));
    }

    // Only marked folders of this user's ended processes go.
    void leftoverFolders() {
        QTemporaryDir temp;
        const pid_t dead = deadPid();
        auto make = [&](const QString& name, bool marked) {
            QDir(temp.path()).mkpath(name + "/inhalt");
            if (marked)
                QFile(temp.filePath(name + "/.mappenlupe-run")).open(QIODevice::WriteOnly);
        };
        const QString deadCopy = QStringLiteral("mappenlupe-%1-copy-abcDEF").arg(dead);
        const QString deadTemp = QStringLiteral("mappenlupe-%1-lotemp-123456").arg(dead);
        const QString unmarked = QStringLiteral("mappenlupe-%1-copy-zzzzzz").arg(dead);
        const QString running = QStringLiteral("mappenlupe-%1-copy-abcdef").arg(getppid());
        const QString foreign = QStringLiteral("mappenlupe-fremd");
        make(deadCopy, true);
        make(deadTemp, true);
        make(unmarked, false);
        make(running, true);
        make(foreign, true);
        QVERIFY(QFile::link(temp.filePath(running), temp.filePath(QStringLiteral(
                                                        "mappenlupe-%1-copy-linked").arg(dead))));

        QCOMPARE(lo::removeLeftoverRunFolders(temp.path()), 2);
        const QStringList left = QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                             QDir::System);
        QCOMPARE(left.size(), 4);
        QVERIFY(!left.contains(deadCopy) && !left.contains(deadTemp));
        QVERIFY(QFileInfo::exists(temp.filePath(running + "/inhalt")));

        // A folder this process makes is marked and carries its id.
        auto own = lo::makeRunFolder(QStringLiteral("copy"), temp.path());
        QVERIFY(own && QFileInfo::exists(own->filePath(".mappenlupe-run")));
        QCOMPARE(lo::removeLeftoverRunFolders(temp.path()), 0);
    }
};

QTEST_GUILESS_MAIN(TestPrivateCopy)
#include "tst_privatecopy.moc"
