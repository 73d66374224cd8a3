/*
 * Tests HighlightOverlay on a white full-screen backdrop. The screen is grabbed once as a
 * reference, then each case has the overlay draw a frame and compares one pixel either against
 * exact red or against the reference. Each case then hides the frame and requires the whole screen
 * grab to match the reference again. A second case drives the same overlay through ScreenHighlight
 * with a real QTimer, so the frame appears only after the timer's first timeout and disappears
 * after a later one. The backdrop must be shown and settled before the reference is taken, because
 * every comparison depends on it.
 */
#include "HighlightOverlay.h"
#include "ScreenHighlight.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QtTest>

// On a real display: the frame's red strokes lie where the engine's pixels say, nothing else of
// the screen changes, and once erased the screen is exactly as before. With
// MAPPENLUPE_SCREENSHOTS set to a folder, the screen with the frame is saved there.
namespace {

// Stroke colour the overlay must paint; QColor equality is exact, so a blended pixel at a sampled
// point counts as a miss.
const QColor kRed(255, 0, 0);
// White backdrop, distinct from the red strokes, so that untouched pixels are predictable.
const QColor kBackdrop(255, 255, 255);

// The frame of these tests: top 200, left 300, bottom 400, right 700.
constexpr int kTop = 200, kLeft = 300, kBottom = 400, kRight = 700;

QImage grabScreen() {
    // Window id 0 grabs the whole screen; the conversion to RGB32 keeps the image formats of two
    // grabs equal, so they compare pixel for pixel.
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
}

// Settles the X server and Qt's painting.
void settle() {
    QCoreApplication::processEvents();
    // qWait keeps processing events while it waits, which lets pending repaints reach the screen
    // before the next grab.
    QTest::qWait(150);
}

} // namespace

class TestHighlightOverlay : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        m_backdrop.setWindowFlags(Qt::FramelessWindowHint);
        m_backdrop.setAutoFillBackground(true);
        QPalette palette = m_backdrop.palette();
        palette.setColor(QPalette::Window, kBackdrop);
        m_backdrop.setPalette(palette);
        // The backdrop covers the whole primary screen, so each sampled point outside the strokes
        // has a known colour.
        m_backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
        m_backdrop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_backdrop));
        settle();
        // Reference image; every "not red" pixel and every screen after erasing is compared
        // against it.
        m_before = grabScreen();
    }

    void strokes_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("red");
        // Edge points lie on the frame lines, for example the top edge at y = 200 between x = 300
        // and 700.
        QTest::newRow("top edge") << QPoint(500, kTop) << true;
        QTest::newRow("right edge") << QPoint(kRight, 300) << true;
        QTest::newRow("bottom edge") << QPoint(500, kBottom) << true;
        QTest::newRow("left edge") << QPoint(kLeft, 300) << true;
        QTest::newRow("top left corner") << QPoint(kLeft, kTop) << true;
        QTest::newRow("bottom right corner") << QPoint(kRight, kBottom) << true;
        // The diagonals run corner to corner and cross at the centre: (300 + 700) / 2 = 500 and
        // (200 + 400) / 2 = 300.
        QTest::newRow("crossing") << QPoint(500, 300) << true;
        // The falling diagonal runs from (300,200) to (700,400) with slope 0.5, so x = 400 gives y
        // = 250 and x = 600 gives y = 350.
        QTest::newRow("falling diagonal") << QPoint(400, 250) << true;
        QTest::newRow("falling diagonal, lower") << QPoint(600, 350) << true;
        // The rising diagonal runs from (300,400) to (700,200), so x = 600 gives y = 250 and x =
        // 400 gives y = 350.
        QTest::newRow("rising diagonal") << QPoint(600, 250) << true;
        QTest::newRow("rising diagonal, lower") << QPoint(400, 350) << true;
        // A pen 5 pixels wide centred on a line reaches 2 pixels to each side, so y = 198 is still
        // red.
        QTest::newRow("pen is 5 wide: 2 above the top") << QPoint(500, kTop - 2) << true;
        QTest::newRow("pen is 5 wide: 2 left of the left") << QPoint(kLeft - 2, 300) << true;
        // At x = 500 the diagonals cross at y = 300 and the top edge is at 200, so y = 230 lies 30
        // pixels from any stroke.
        QTest::newRow("inside, off the strokes") << QPoint(500, 230) << false;
        // At x = 330 the falling diagonal is at y = 215 and the rising one at y = 385, so y = 300
        // lies between them, 30 pixels right of the left edge.
        QTest::newRow("inside, between diagonals") << QPoint(330, 300) << false;
        // Ten pixels outside the frame is beyond the 2-pixel half width of the pen.
        QTest::newRow("outside, left") << QPoint(kLeft - 10, 300) << false;
        QTest::newRow("outside, above") << QPoint(500, kTop - 10) << false;
    }
    void strokes() {
        QFETCH(QPoint, at);
        QFETCH(bool, red);
        HighlightOverlay overlay;
        overlay.showFrame(kTop, kLeft, kBottom, kRight);
        QVERIFY(QTest::qWaitForWindowExposed(&overlay));
        settle();
        const QImage shown = grabScreen();
        // Off the strokes the pixel must equal the reference, which shows that the overlay changes
        // nothing else on the screen.
        QCOMPARE(QColor(shown.pixel(at)), red ? kRed : QColor(m_before.pixel(at)));
        overlay.hideFrame();
        settle();
        // After hideFrame the full screen, not just the sampled point, must be back to the
        // reference.
        QCOMPARE(grabScreen(), m_before);
    }

    // The window's way: request, frame after the wait, gone after two seconds, screen as before.
    void timedFrameLeavesNothingBehind() {
        HighlightOverlay overlay;
        QTimer timer;
        ScreenHighlight highlight(timer, overlay);
        // ScreenHighlight only receives the timer; the test connects the timeout to TimerTimer
        // itself, as the window would.
        connect(&timer, &QTimer::timeout, this, [&] { highlight.TimerTimer(); });
        const auto redAtCrossing = [] { return QColor(grabScreen().pixel(500, 300)) == kRed; };

        highlight.drawHighlight(kTop, kLeft, kBottom, kRight);
        // Right after the request nothing is drawn yet, because the frame waits for the first
        // timeout.
        QVERIFY(!redAtCrossing());
        QTRY_VERIFY(redAtCrossing());
        saveScreenshot(grabScreen());
        // Five seconds leaves room past the two seconds the frame stays up.
        QTRY_VERIFY_WITH_TIMEOUT(!redAtCrossing(), 5000);
        settle();
        QCOMPARE(grabScreen(), m_before);
    }

    void cleanupTestCase() { m_backdrop.close(); }

private:
    // Saving happens only when the environment variable names a folder.
    static void saveScreenshot(const QImage& image) {
        const QString folder = qEnvironmentVariable("MAPPENLUPE_SCREENSHOTS");
        if (!folder.isEmpty())
            QVERIFY(image.save(QDir(folder).filePath(QStringLiteral("highlight-frame.png"))));
    }

    QWidget m_backdrop;
    QImage m_before;
};

QTEST_MAIN(TestHighlightOverlay)
#include "tst_highlightoverlay.moc"
