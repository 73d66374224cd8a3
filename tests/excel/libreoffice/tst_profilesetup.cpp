// The private profile learns the installed version before a start, so that LibreOffice skips
// its start-up graphics self-tests; the user's other settings stay as they were.
#include "ProfileSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray kSettings =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\">\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"FirstRun\" "
    "oor:op=\"fuse\"><value>false</value></prop></item>\n"
    "</oor:items>\n";

const QByteArray kLayer = "<oor:data><prop oor:name=\"ooSetupVersion\">\n"
                          "        <value>7.4</value>\n"
                          "      </prop><prop oor:name=\"ooSetupVersionAboutBox\"><value>7.4.7.2"
                          "</value></prop></oor:data>";

bool write(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

class TestProfileSetup : public QObject {
    Q_OBJECT

private slots:
    // layer: the installation's main.xcd (empty: none); settings: the profile's file before
    // (empty: none); recorded: the version the file holds afterwards (empty: file unchanged).
    void recordsTheVersionOnce_data() {
        QTest::addColumn<QByteArray>("layer");
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QByteArray>("recorded");
        QTest::newRow("settings without it") << kLayer << kSettings << QByteArray("7.4");
        const QByteArray known = QByteArray(kSettings).replace(
            "</oor:items>", "<item oor:path=\"/org.openoffice.Setup/Product\"><prop "
                            "oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\"><value>7.3</value>"
                            "</prop></item>\n</oor:items>");
        QTest::newRow("already recorded, even an older one") << kLayer << known << QByteArray();
        QTest::newRow("profile not made yet") << kLayer << QByteArray() << QByteArray();
        QTest::newRow("installation without the layer")
            << QByteArray() << kSettings << QByteArray();
        QTest::newRow("settings cut short") << kLayer << kSettings.left(60) << QByteArray();
    }
    void recordsTheVersionOnce() {
        QFETCH(QByteArray, layer);
        QFETCH(QByteArray, settings);
        QFETCH(QByteArray, recorded);
        QTemporaryDir install;
        QTemporaryDir profile;
        const QString program = install.filePath(QStringLiteral("program/soffice.bin"));
        if (!layer.isEmpty())
            QVERIFY(write(install.filePath(QStringLiteral("share/registry/main.xcd")), layer));
        const QString file = profile.filePath(QStringLiteral("user/registrymodifications.xcu"));
        if (!settings.isEmpty())
            QVERIFY(write(file, settings));

        lo::recordOfficeVersion(program, profile.path());

        const QByteArray after = read(file);
        if (recorded.isEmpty()) {
            QCOMPARE(after, settings.isEmpty() ? QByteArray("(missing)") : settings);
            return;
        }
        QVERIFY(after.contains("<item oor:path=\"/org.openoffice.Office.Common/Misc\">"));
        QVERIFY(after.contains("<item oor:path=\"/org.openoffice.Setup/Product\"><prop "
                               "oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\"><value>" +
                               recorded + "</value></prop></item>\n</oor:items>"));
        // A second call leaves it as it is.
        lo::recordOfficeVersion(program, profile.path());
        QCOMPARE(read(file), after);
    }

    // What --version and the profile are told: the release the About box shows, and the version
    // the profile records (never the About box's, whichever comes first in the layer).
    void readsVersionAndRelease_data() {
        QTest::addColumn<QByteArray>("layer");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("release");
        QTest::newRow("both") << kLayer << "7.4"
                              << "7.4.7.2";
        QTest::newRow("about box first")
            << QByteArray("<prop oor:name=\"ooSetupVersionAboutBox\"><value>24.2.1.2</value></prop>"
                          "<prop oor:name=\"ooSetupVersion\"><value>24.2</value></prop>")
            << "24.2"
            << "24.2.1.2";
        QTest::newRow("no about box")
            << QByteArray("<prop oor:name=\"ooSetupVersion\"><value>7.0</value></prop>") << "7.0"
            << "7.0";
        QTest::newRow("installation without the layer") << QByteArray() << ""
                                                        << "";
    }
    void readsVersionAndRelease() {
        QFETCH(QByteArray, layer);
        QFETCH(QString, version);
        QFETCH(QString, release);
        QTemporaryDir install;
        const QString program = install.filePath(QStringLiteral("program/soffice.bin"));
        if (!layer.isEmpty())
            QVERIFY(write(install.filePath(QStringLiteral("share/registry/main.xcd")), layer));
        QCOMPARE(lo::installedVersion(program), version);
        QCOMPARE(lo::installedRelease(program), release);
    }

    // languagePack: the installation has German messages; settings: the profile's file before
    // (empty: none); german: the file names German as the interface language afterwards.
    void germanInterfaceWithTheLanguagePack_data() {
        QTest::addColumn<bool>("languagePack");
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("german");
        QTest::newRow("language pack installed") << true << kSettings << true;
        QTest::newRow("no language pack") << false << kSettings << false;
        QTest::newRow("profile not made yet") << true << QByteArray() << false;
        const QByteArray chosen = QByteArray(kSettings).replace(
            "</oor:items>", "<item oor:path=\"/org.openoffice.Office.Linguistic/General\"><prop "
                            "oor:name=\"UILocale\" oor:op=\"fuse\"><value>fr-FR</value></prop>"
                            "</item>\n</oor:items>");
        QTest::newRow("a language chosen before stays") << true << chosen << false;
    }
    void germanInterfaceWithTheLanguagePack() {
        QFETCH(bool, languagePack);
        QFETCH(QByteArray, settings);
        QFETCH(bool, german);
        QTemporaryDir install;
        QTemporaryDir profile;
        const QString program = install.filePath(QStringLiteral("program/soffice.bin"));
        if (languagePack)
            QVERIFY(QDir().mkpath(install.filePath(QStringLiteral("program/resource/de"))));
        const QString file = profile.filePath(QStringLiteral("user/registrymodifications.xcu"));
        if (!settings.isEmpty())
            QVERIFY(write(file, settings));

        lo::chooseGermanInterface(program, profile.path());

        const QByteArray after = read(file);
        if (!german) {
            QCOMPARE(after, settings.isEmpty() ? QByteArray("(missing)") : settings);
            return;
        }
        QVERIFY(after.contains("<item oor:path=\"/org.openoffice.Office.Linguistic/General\">"
                               "<prop oor:name=\"UILocale\" oor:op=\"fuse\"><value>de-DE</value>"
                               "</prop></item>\n</oor:items>"));
        QVERIFY(after.contains("<item oor:path=\"/org.openoffice.Office.Common/Misc\">"));
        lo::chooseGermanInterface(program, profile.path());
        QCOMPARE(read(file), after);
    }
};

QTEST_GUILESS_MAIN(TestProfileSetup)
#include "tst_profilesetup.moc"
