// Files the program writes: whole or not at all, never through a link planted where a file is
// expected, and under the exact bytes of a folder name that is not UTF-8.
#include "NativeFileName.h"
#include "OutputFile.h"

#include <QtTest>
#include <unistd.h>

class TestOutputFile : public QObject {
    Q_OBJECT

private:
    // m_dir is the folder the program writes into; m_outside is a place beyond it that the planted
    // links point at, so any write that followed a link would show up there. Both live as long as
    // the test object, so all rows of written share them, and each row therefore uses its own file
    // name.
    QTemporaryDir m_dir;
    QTemporaryDir m_outside;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Returns "(fehlt)" for a file that cannot be opened, so a comparison tells a missing file
    // apart from an empty one.
    static QByteArray contents(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(fehlt)");
    }

private slots:
    void written_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("existing"); // "", "file", "link", "dangling", "folder"
        QTest::addColumn<bool>("written");
        QTest::newRow("new") << "neu.csv" << "" << true;
        QTest::newRow("replaces a file") << "alt.csv" << "file" << true;
        QTest::newRow("link to a file elsewhere") << "verweis.csv" << "link" << false;
        QTest::newRow("dangling link") << "ins-leere.csv" << "dangling" << false;
        QTest::newRow("folder") << "ordner.csv" << "folder" << false;
    }
    void written() {
        QFETCH(QString, name);
        QFETCH(QString, existing);
        QFETCH(bool, written);
        // The same name inside m_outside, which is the target of the "link" and "dangling" rows.
        const QString victim = m_outside.filePath(name);
        if (existing == "file") {
            QFile old(path(name));
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("alt") == 3);
        } else if (existing == "link") {
            QFile target(victim);
            QVERIFY(target.open(QIODevice::WriteOnly) && target.write("fremd") == 5);
            target.close();
            QVERIFY(QFile::link(victim, path(name)));
        } else if (existing == "dangling") {
            // The link's target does not exist, so a write that followed it would create victim;
            // the check further down, which expects victim to still be "(fehlt)", catches that.
            QVERIFY(QFile::link(victim, path(name)));
        } else if (existing == "folder") {
            // A folder under the output name must be refused with the same message as a link.
            QVERIFY(QDir(m_dir.path()).mkdir(name));
        }

        QString failure;
        // writeOutputFile reports whether it wrote; when it refuses, it leaves the reason in
        // failure.
        QCOMPARE(writeOutputFile(path(name), "neu\r\n", &failure), written);
        if (written) {
            QVERIFY(failure.isEmpty());
            QCOMPARE(contents(path(name)), QByteArray("neu\r\n"));
        } else {
            QVERIFY2(failure.endsWith("ist keine gewöhnliche Datei (etwa eine Verknüpfung) und "
                                      "wird nicht überschrieben."),
                     qPrintable(failure));
        }
        // Nothing outside the folder changed or appeared, no temporary file stays.
        QCOMPARE(contents(victim), existing == "link" ? QByteArray("fremd") : QByteArray("(fehlt)"));
        // QDir::Hidden is needed because the temporary names start with a dot; any leftover file
        // carrying the program's prefix fails the row.
        for (const QString& entry : QDir(m_dir.path()).entryList(QDir::Hidden | QDir::Files))
            QVERIFY2(!entry.startsWith(".mappenlupe-"), qPrintable(entry));
    }

    void folderNamedInOtherBytes() {
        // Builds the folder name from the temporary folder's native bytes plus raw bytes that are
        // not UTF-8. The checks below show that makeFolder, writeOutputFile and removeOutputFile
        // all reach exactly those bytes and not a re-encoded name.
        const QString folder = excel::decodeFileName(QFile::encodeName(m_dir.path()) +
                                                     "/Gr\xf6\xdf"
                                                     "e/unter");
        QVERIFY(makeFolder(folder));
        QString failure;
        QVERIFY(writeOutputFile(folder + "/liste.csv", "a\r\n", &failure));
        const QByteArray native = QFile::encodeName(m_dir.path()) + "/Gr\xf6\xdf" + "e/unter/liste.csv";
        // POSIX access takes the byte path unchanged, so success here proves the file sits under
        // the native bytes.
        QCOMPARE(access(native.constData(), F_OK), 0);
        // The QString must survive a round trip through canonicalPath unchanged.
        QCOMPARE(canonicalPath(folder + "/liste.csv"), folder + "/liste.csv");
        removeOutputFile(folder + "/liste.csv");
        QVERIFY(access(native.constData(), F_OK) != 0);
    }
};

QTEST_GUILESS_MAIN(TestOutputFile)
#include "tst_outputfile.moc"
