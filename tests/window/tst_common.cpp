/*
 * Tests the workbook status lamps: the sizes of the lamp pictures, how SetWorkbookState sets a
 * tool button's tooltip and icon, and how GetWorkbookState reads the state back from the tooltip.
 * A Lamps object must exist before states are written, because its constructor hands the three
 * labels to InitStatusLamps. Each table row writes one state, or none, and then checks the
 * tooltip, the state read back and whether the icon stayed unchanged.
 */
#include "Common.h"
#include "LampPictures.h"

#include <memory>
#include <QLabel>
#include <QToolButton>
#include <QtTest>

namespace {

// A tooltip no state was written to; the table expects it to read back as state 0.
const QString kDesignedHint = QStringLiteral("Excel-Workbook anzeigen");

// The three lamp pictures; destroying them makes the module forget them again.
struct Lamps {
    QLabel red, yellow, green;
    Lamps() {
        red.setPixmap(lampPixmap(Lamp::Red));
        yellow.setPixmap(lampPixmap(Lamp::Yellow));
        green.setPixmap(lampPixmap(Lamp::Green));
        InitStatusLamps(&red, &yellow, &green);
    }
};

// Renders the button's icon at the lamp's pixmap size and compares the two images pixel by pixel.
bool shows(const QToolButton& button, const QLabel& lamp) {
    const QPixmap expected = lamp.pixmap();
    return button.icon().pixmap(expected.size()).toImage() == expected.toImage();
}

} // namespace

class TestCommon : public QObject {
    Q_OBJECT

private slots:
    void lampSizes() {
        QCOMPARE(lampPixmap(Lamp::Red).size(), QSize(16, 15));
        QCOMPARE(lampPixmap(Lamp::Yellow).size(), QSize(16, 14));
        QCOMPARE(lampPixmap(Lamp::Green).size(), QSize(16, 15));
        // Red and green have the same size, so only their images can tell them apart.
        QVERIFY(lampPixmap(Lamp::Red).toImage() != lampPixmap(Lamp::Green).toImage());
    }

    void stateTable_data() {
        QTest::addColumn<bool>("initialised");
        QTest::addColumn<QString>("hintBefore");
        // When initialised is false, no Lamps exist and InitStatusLamps is never called. Example:
        // in "state 3 ignored", the tooltip stays YELLOW and the state reads back as 1.
        QTest::addColumn<int>("written"); // -1: nothing written
        QTest::addColumn<QString>("hintAfter");
        QTest::addColumn<int>("read");

        QTest::newRow("designed hint reads 0") << true << kDesignedHint << -1 << kDesignedHint << 0;
        QTest::newRow("write 0") << true << kDesignedHint << 0 << "RED" << 0;
        QTest::newRow("write 1") << true << kDesignedHint << 1 << "YELLOW" << 1;
        QTest::newRow("write 2") << true << "YELLOW" << 2 << "GREEN" << 2;
        QTest::newRow("state 3 ignored") << true << "YELLOW" << 3 << "YELLOW" << 1;
        QTest::newRow("state 255 ignored") << true << "GREEN" << 255 << "GREEN" << 2;
        // Only the exact upper-case text counts: "green" and "GREEN " both read back as 0.
        QTest::newRow("lower-case green reads 0") << true << "green" << -1 << "green" << 0;
        QTest::newRow("GREEN with blank reads 0") << true << "GREEN " << -1 << "GREEN " << 0;
        QTest::newRow("before init: write ignored")
            << false << kDesignedHint << 2 << kDesignedHint << 0;
        QTest::newRow("before init: GREEN reads 0") << false << "GREEN" << -1 << "GREEN" << 0;
    }
    void stateTable() {
        QFETCH(bool, initialised);
        QFETCH(QString, hintBefore);
        QFETCH(int, written);
        QFETCH(QString, hintAfter);
        QFETCH(int, read);

        std::unique_ptr<Lamps> lamps;
        if (initialised)
            lamps = std::make_unique<Lamps>();
        QToolButton button;
        button.setToolTip(hintBefore);
        // Kept so that when the tooltip is unchanged, the icon can be checked to be unchanged as
        // well.
        const qint64 iconBefore = button.icon().cacheKey();
        if (written >= 0)
            SetWorkbookState(&button, static_cast<TWorkbookState>(written));
        QCOMPARE(button.toolTip(), hintAfter);
        QCOMPARE(int(GetWorkbookState(&button)), read);
        if (hintAfter == hintBefore)
            QCOMPARE(button.icon().cacheKey(), iconBefore);
    }

    void iconFollowsState_data() {
        QTest::addColumn<int>("state");
        QTest::newRow("red") << 0;
        QTest::newRow("yellow") << 1;
        QTest::newRow("green") << 2;
    }
    void iconFollowsState() {
        QFETCH(int, state);
        Lamps lamps;
        // Indexed by the state number, so 0, 1 and 2 must stay in red, yellow, green order.
        const QLabel* expected[] = {&lamps.red, &lamps.yellow, &lamps.green};
        QToolButton button;
        SetWorkbookState(&button, static_cast<TWorkbookState>(state));
        QVERIFY(shows(button, *expected[state]));
    }
};

QTEST_MAIN(TestCommon)
#include "tst_common.moc"
