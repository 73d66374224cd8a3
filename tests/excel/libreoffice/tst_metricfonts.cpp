/*
 * Checks that lo::fontGaps reports which of Excel's standard families lack a metric twin, and that
 * lo::fontGapNotice turns those gaps into a German notice. Each data row builds an OnlyFonts
 * config holding just the listed font files. It then compares the gap families in order, the face
 * every gap resolves to, and the notice text.
 */
#include "MetricFonts.h"

#include <fontconfig/fontconfig.h>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A fontconfig of its own that knows only the fonts copied into a folder, without the alias rules
// of the machine: every family then resolves to one of those fonts.
struct OnlyFonts {
    QTemporaryDir folder;
    // Created during member initialisation, before the constructor body copies the files in.
    FcConfig* config = FcConfigCreate();

    explicit OnlyFonts(const QStringList& files) {
        for (const QString& file : files)
            QFile::copy(file, folder.filePath(QFileInfo(file).fileName()));
        // Added only after all copies are made, so the folder is scanned with every font in place.
        FcConfigAppFontAddDir(
            config, reinterpret_cast<const FcChar8*>(QFile::encodeName(folder.path()).constData()));
    }
    // The destructor body runs before members are destroyed, so the config is freed while the
    // folder still exists.
    ~OnlyFonts() { FcConfigDestroy(config); }
};

// Keeps the order of the gaps, so the QCOMPARE against a list also checks their order.
QStringList families(const std::vector<lo::FontGap>& gaps) {
    QStringList result;
    for (const lo::FontGap& gap : gaps)
        result << gap.family;
    return result;
}

} // namespace

class TestMetricFonts : public QObject {
    Q_OBJECT

private slots:
    // The install script brings a metric twin for each of Excel's standard fonts.
    void thisMachineHasEveryTwin() {
        const std::vector<lo::FontGap> gaps = lo::fontGaps();
        // On failure the message shows the notice a user of this machine would get.
        QVERIFY2(gaps.empty(), qPrintable(lo::fontGapNotice(gaps)));
        QCOMPARE(lo::fontGapNotice(gaps), QString());
    }

    void gapsOfAMachine_data() {
        QTest::addColumn<QStringList>("fonts");
        QTest::addColumn<QStringList>("gaps");
        QTest::addColumn<QString>("face");
        QTest::addColumn<QStringList>("packages");
        // With no font at all, all five families are gaps and resolve to the face "keine Schrift".
        QTest::newRow("no fonts at all")
            << QStringList()
            << QStringList{"Arial", "Times New Roman", "Courier New", "Calibri", "Cambria"}
            << "keine Schrift"
            << QStringList{"fonts-liberation2", "fonts-crosextra-carlito",
                           "fonts-crosextra-caladea"};
        // Since Carlito is the only font, every remaining gap resolves to it, and its own package
        // is not named.
        QTest::newRow("only Carlito: Calibri is measured right")
            << QStringList{"/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf"}
            << QStringList{"Arial", "Times New Roman", "Courier New", "Cambria"} << "Carlito"
            << QStringList{"fonts-liberation2", "fonts-crosextra-caladea"};
        QTest::newRow("only Liberation Mono: Courier New is measured right")
            << QStringList{"/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf"}
            << QStringList{"Arial", "Times New Roman", "Calibri", "Cambria"} << "Liberation Mono"
            << QStringList{"fonts-liberation2", "fonts-crosextra-carlito",
                           "fonts-crosextra-caladea"};
    }

    void gapsOfAMachine() {
        QFETCH(QStringList, fonts);
        QFETCH(QStringList, gaps);
        QFETCH(QString, face);
        QFETCH(QStringList, packages);
        OnlyFonts machine(fonts);
        const std::vector<lo::FontGap> found = lo::fontGaps(machine.config);
        QCOMPARE(families(found), gaps);
        for (const lo::FontGap& gap : found)
            QCOMPARE(gap.face, face);
        // Each package named once, after what is missing.
        const QString notice = lo::fontGapNotice(found);
        // Exactly once, even where several gaps share one package, as Arial, Times New Roman and
        // Courier New do in the first row.
        for (const QString& package : packages)
            QCOMPARE(notice.count(package), 1);
        for (const QString& family : gaps)
            QVERIFY2(notice.contains(family + QStringLiteral(" (stattdessen ")),
                     qPrintable(notice));
        QVERIFY(notice.contains(QStringLiteral("Shapes und Steuerelementen")));
    }
};

QTEST_GUILESS_MAIN(TestMetricFonts)
#include "tst_metricfonts.moc"
