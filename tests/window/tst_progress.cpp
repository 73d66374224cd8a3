/*
 * Tests the progress dialog TMigrationProgress directly and through the functions ProgressStart,
 * ProgressDialog, ProgressEnd and ProgressIsRunning, together with RunBlocksCommands and the
 * DialogProgressDisplay wrapper. Direct cases follow the order Init1 or Init2, then Start, then
 * the setters, then Ende. The module functions keep one dialog between calls. For that reason
 * cleanup ends that dialog and flushes deferred deletes after every case. Bars and the main label
 * are found by object name.
 */
#include "Progress.h"
#include "DialogProgressDisplay.h"
#include "RunGuard.h"

#include <QLabel>
#include <QProgressBar>
#include <QtTest>

namespace {

// These helpers find the widgets by object name, so the names here must match those in the dialog.
QProgressBar* mainBar(const QDialog* d) {
    return d->findChild<QProgressBar*>(QStringLiteral("m_MainProgressBar"));
}
QProgressBar* subBar(const QDialog* d) {
    return d->findChild<QProgressBar*>(QStringLiteral("m_SubProgressBar"));
}
QString mainLabel(const QDialog* d) {
    return d->findChild<QLabel*>(QStringLiteral("m_MainUntertitel"))->text();
}

// ProgressEnd leaves the dialog to a deferred delete; sending the posted DeferredDelete events
// destroys it without running an event loop.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestProgress : public QObject {
    Q_OBJECT

private slots:
    // Ending and deleting the dialog after each case means the next case starts with no dialog.
    void cleanup() {
        ProgressEnd();
        flushDeletes();
    }

    void designedLayout() {
        TMigrationProgress d;
        QCOMPARE(d.width(), 388);
        // Both bars sit at y = 29, the sub bar narrower and indented by 47 pixels.
        QCOMPARE(mainBar(&d)->geometry(), QRect(0, 29, 383, 14));
        QCOMPARE(subBar(&d)->geometry(), QRect(47, 29, 293, 14));
        // Showing the sub bar adds 51 pixels: 48 without it, 99 with it.
        QCOMPARE(d.heightWithoutSub(), 48);
        QCOMPARE(d.heightWithSub(), 99);
        QVERIFY(d.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(d.cursor().shape(), Qt::WaitCursor);
    }

    void heights_data() {
        QTest::addColumn<bool>("init2");
        QTest::addColumn<int>("subtitles"); // SetzeSubUntertitel calls after Start
        QTest::addColumn<int>("height");
        // Init1 stays at 48; the first sub subtitle after Start grows the dialog to 99, a second
        // keeps 99, and Init2 starts at 99.
        QTest::newRow("Init1") << false << 0 << 48;
        QTest::newRow("Init1, sub subtitle grows") << false << 1 << 99;
        QTest::newRow("Init1, grows once and keeps") << false << 2 << 99;
        QTest::newRow("Init2") << true << 0 << 99;
    }
    void heights() {
        QFETCH(bool, init2);
        QFETCH(int, subtitles);
        QFETCH(int, height);
        TMigrationProgress d;
        if (init2)
            d.Init2("T", "U", "S", 10, 10);
        else
            d.Init1("T", "U", 10);
        d.Start();
        for (int i = 0; i < subtitles; ++i)
            d.SetzeSubUntertitel(QStringLiteral("S%1").arg(i));
        QCOMPARE(d.height(), height);
    }

    // A sub subtitle set before Start leaves the dialog at its Init1 height.
    void subSubtitleBeforeStartDoesNotGrow() {
        TMigrationProgress d;
        d.Init1("T", "U", 10);
        d.SetzeSubUntertitel("S");
        d.Start();
        QCOMPARE(d.height(), 48);
    }

    void maximum_data() {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("maximum");
        // A requested total of zero or less yields a maximum of 100; a positive total is kept as
        // given.
        QTest::newRow("zero") << 0 << 100;
        QTest::newRow("negative") << -5 << 100;
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("open command") << 10002 << 10002;
    }
    void maximum() {
        QFETCH(int, requested);
        QFETCH(int, maximum);
        ProgressStart("Workbook analysieren", "Allg. Daten", requested);
        QCOMPARE(mainBar(ProgressDialog())->maximum(), maximum);
        QCOMPARE(mainBar(ProgressDialog())->value(), 0);
        // The main and sub setters apply the same rule as ProgressStart.
        ProgressDialog()->SetzeZuTun(requested);
        QCOMPARE(mainBar(ProgressDialog())->maximum(), maximum);
        ProgressDialog()->SetzeSubZuTun(requested);
        QCOMPARE(subBar(ProgressDialog())->maximum(), maximum);
    }

    void addBeforeStartChangesNothingSetDoes() {
        TMigrationProgress d;
        d.Init1("T", "U", 100);
        // Add calls before Start are ignored, while Setze calls apply but leave the dialog hidden.
        d.AddGetan(5);
        d.AddSubGetan(5);
        QCOMPARE(mainBar(&d)->value(), 0);
        QCOMPARE(subBar(&d)->value(), 0);
        d.SetzeGetan(7);
        QCOMPARE(mainBar(&d)->value(), 7);
        QVERIFY(!d.isVisible());
        d.Start();
        d.AddGetan(5);
        // After Start, adding works from the value set earlier: 7 + 5 = 12.
        QCOMPARE(mainBar(&d)->value(), 12);
    }

    void setzeGetanResetsSubBar() {
        TMigrationProgress d;
        d.Init2("T", "U", "S", 100, 50);
        d.Start();
        d.SetzeSubGetan(20);
        QCOMPARE(subBar(&d)->value(), 20);
        // Setting the main position drops the sub bar from 20 back to 0.
        d.SetzeGetan(3);
        QCOMPARE(subBar(&d)->value(), 0);
        QCOMPARE(mainBar(&d)->value(), 3);
    }

    // Formulas beyond the run's capacity push the position past the maximum; the bar then stands
    // full instead of freezing at its last value.
    void positionBeyondMaximumStandsAtMaximum() {
        ProgressStart("Alle Formeln ermitteln", QString(), 2502);
        ProgressDialog()->SetzeGetan(2501);
        // 2511 is 9 past the maximum of 2502; the bar shows 2502 rather than the earlier 2501.
        ProgressDialog()->SetzeGetan(2511);
        QCOMPARE(mainBar(ProgressDialog())->value(), 2502);
    }

    void endClearsBars() {
        TMigrationProgress d;
        d.Init2("T", "U", "S", 100, 50);
        d.Start();
        d.SetzeGetan(30);
        // Ende stops the run, hides the dialog and sets minimum, maximum and value of both bars to
        // 0.
        d.Ende();
        QVERIFY(!d.isRunning());
        QVERIFY(!d.isVisible());
        for (QProgressBar* bar : {mainBar(&d), subBar(&d)}) {
            QCOMPARE(bar->minimum(), 0);
            QCOMPARE(bar->maximum(), 0);
            QCOMPARE(bar->value(), 0);
        }
    }

    void moduleFunctions() {
        ProgressEnd(); // no dialog: nothing happens
        QVERIFY(!ProgressIsRunning());
        QVERIFY(!ProgressDialog());

        // An empty subtitle leaves the main label empty.
        ProgressStart("Workbook analysieren", QString(), 10002);
        TMigrationProgress* first = ProgressDialog();
        QVERIFY(first);
        QVERIFY(ProgressIsRunning());
        QVERIFY(first->isVisible());
        QCOMPARE(first->windowTitle(), QStringLiteral("Workbook analysieren"));
        QCOMPARE(mainLabel(first), QString());

        ProgressStart("Alle Formeln ermitteln", "x", 2502); // reused, started anew
        QCOMPARE(ProgressDialog(), first);
        QCOMPARE(mainLabel(first), QStringLiteral("x"));

        // QPointer shows whether the dialog is deleted once the deferred deletes are sent.
        QPointer<TMigrationProgress> gone = first;
        ProgressEnd();
        QVERIFY(!ProgressIsRunning());
        QVERIFY(!ProgressDialog());
        flushDeletes();
        QVERIFY(gone.isNull());
    }

    void userCannotDismissARunningDialog() {
        ProgressStart("T", "U", 10);
        // Escape is ignored and close() is refused while the run is going, so the dialog stays up.
        QTest::keyClick(ProgressDialog(), Qt::Key_Escape);
        QVERIFY(!ProgressDialog()->close());
        QVERIFY(ProgressDialog()->isVisible());
        QVERIFY(ProgressIsRunning());
    }

    void runBlocksCommandsOnlyWhileRunning() {
        QVERIFY(!RunBlocksCommands());
        ProgressStart("T", "U", 10);
        QVERIFY(RunBlocksCommands());
        ProgressDialog()->Ende(); // ended but not yet destroyed
        // RunBlocksCommands follows the running state, not whether the dialog still exists.
        QVERIFY(!RunBlocksCommands());
        ProgressStart("T", "U", 10);
        ProgressEnd();
        QVERIFY(!RunBlocksCommands());
    }

    void dialogBehindDisplayInterface() {
        DialogProgressDisplay display;
        display.setDone(5); // not running: no dialog appears
        QVERIFY(!ProgressDialog());
        display.start("Workbook analysieren", "Allg. Daten", 10002);
        QVERIFY(display.isRunning());
        display.setSubtitle("Namen ermitteln");
        display.setDone(11);
        // setSubtitle writes to the main label and setDone to the main bar.
        QCOMPARE(mainLabel(ProgressDialog()), QStringLiteral("Namen ermitteln"));
        QCOMPARE(mainBar(ProgressDialog())->value(), 11);
        display.end();
        QVERIFY(!display.isRunning());
    }
};

QTEST_MAIN(TestProgress)
#include "tst_progress.moc"
