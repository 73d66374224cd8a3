// Visible mode of the LibreOffice engine under its own X server: showing and hiding the window,
// activating and selecting in it, and sheet positions converted to screen pixels, checked
// against what the screen shows. With MAPPENLUPE_SCREENSHOT_DIR set, each check leaves a
// screenshot there with the computed rectangle drawn in red.
#include "AutomationError.h"
#include "EngineTestSupport.h"
#include "Fixtures.h"
#include "Variant.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>

using excel::Variant;

namespace {

struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0; // the first pixel right of the area
    int bottom = 0;
};

QImage grabScreen() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

// The cell cursor: dark blue.
bool isCursor(QRgb pixel) {
    return qBlue(pixel) > qRed(pixel) + 60 && qRed(pixel) < 100 && qGreen(pixel) < 100;
}

bool isShapeFill(QRgb pixel) {
    // LibreOffice's default fill, #729fcf.
    return qAbs(qRed(pixel) - 0x72) < 12 && qAbs(qGreen(pixel) - 0x9f) < 12 &&
           qAbs(qBlue(pixel) - 0xcf) < 12;
}

bool anyNear(const QImage& image, int x, int y, bool horizontal, bool (*test)(QRgb)) {
    for (int d = -2; d <= 2; ++d) {
        const QPoint p = horizontal ? QPoint(x + d, y) : QPoint(x, y + d);
        if (image.rect().contains(p) && test(image.pixel(p)))
            return true;
    }
    return false;
}

// The cell cursor runs along all four edges of the rectangle.
bool cursorFrames(const QImage& image, const ScreenRect& r) {
    const int midX = (r.left + r.right) / 2;
    const int midY = (r.top + r.bottom) / 2;
    return anyNear(image, r.left, midY, true, isCursor) &&
           anyNear(image, r.right - 1, midY, true, isCursor) &&
           anyNear(image, midX, r.top, false, isCursor) &&
           anyNear(image, midX, r.bottom - 1, false, isCursor);
}

// The shape's fill starts and ends at the rectangle's edges (away from its selection handles).
bool shapeFills(const QImage& image, const ScreenRect& r) {
    const auto at = [&](int x, int y) {
        return image.rect().contains(x, y) && isShapeFill(image.pixel(x, y));
    };
    const int y = r.top + (r.bottom - r.top) / 4;
    const int x = r.left + (r.right - r.left) / 4;
    return at(r.left + 3, y) && !at(r.left - 4, y) && at(r.right - 4, y) && !at(r.right + 3, y) &&
           at(x, r.top + 3) && !at(x, r.top - 4) && at(x, r.bottom - 4) && !at(x, r.bottom + 3);
}

void keepScreenshot(const QImage& screen, const ScreenRect& r, const QString& tag) {
    const QString folder = qEnvironmentVariable("MAPPENLUPE_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QImage copy = screen.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&copy);
    painter.setPen(QPen(Qt::red, 1));
    painter.drawRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
    painter.end();
    QDir().mkpath(folder);
    copy.save(QDir(folder).filePath(tag + QStringLiteral(".png")));
}

} // namespace

class TestLoWindow : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_files;
    TestEngine m_setup;
    std::unique_ptr<excel::Engine> m_engine;
    Variant m_app;
    Variant m_book;   // Fenster.xls
    Variant m_frozen; // Fixiert.xls: panes frozen at C3

    Variant sheet(const Variant& book, const QString& name) {
        return book.get("Sheets").call("Item", {name});
    }
    Variant sheet(const char* name) { return sheet(m_book, QString::fromUtf8(name)); }

    // The area of a range or shape on the screen, through the active pane.
    ScreenRect onScreen(const Variant& item) {
        const double left = item.get("Left").toDouble();
        const double top = item.get("Top").toDouble();
        const Variant pane = m_app.get("ActiveWindow").get("ActivePane");
        return {pane.call("PointsToScreenPixelsX", {left}).toInt(),
                pane.call("PointsToScreenPixelsY", {top}).toInt(),
                pane.call("PointsToScreenPixelsX", {left + item.get("Width").toDouble()}).toInt(),
                pane.call("PointsToScreenPixelsY", {top + item.get("Height").toDouble()}).toInt()};
    }

    // Waits up to a few seconds for the window to show what `shows` looks for.
    bool screenShows(const Variant& item, bool (*shows)(const QImage&, const ScreenRect&),
                     const QString& tag) {
        QImage screen;
        ScreenRect r;
        for (int attempt = 0; attempt < 50; ++attempt) {
            QTest::qWait(100);
            r = onScreen(item);
            screen = grabScreen();
            if (shows(screen, r)) {
                keepScreenshot(screen, r, tag);
                return true;
            }
        }
        keepScreenshot(screen, r, tag + QStringLiteral("-falsch"));
        qWarning("%s: %d,%d - %d,%d", qPrintable(tag), r.left, r.top, r.right, r.bottom);
        return false;
    }

private slots:
    void initTestCase();
    void cleanupTestCase();

    void noWindowWithoutWorkbook();
    void cellsOnScreen_data();
    void cellsOnScreen();
    void shapeOnScreen();
    void hideAndShow();
    void hiddenSheetRefusesActivate();
};

void TestLoWindow::initTestCase() {
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "runs under its own X server (xvfb-run)");
    QString error;
    QFile spec(QStringLiteral(ML_TEST_DIR "/window.json"));
    QVERIFY(spec.open(QIODevice::ReadOnly));
    QVERIFY2(fixtures::buildWorkbooks(spec.readAll(), m_files.path(), &error), qPrintable(error));
    m_setup.options.headless = false;
    m_setup.options.callTimeoutMs = 30000; // a shown window makes the first calls slow
    m_engine = m_setup.connect(&error);
    QVERIFY2(m_engine, qPrintable(error));
    m_app = m_engine->application();
}

void TestLoWindow::cleanupTestCase() {
    m_book = Variant();
    m_frozen = Variant();
    m_app = Variant();
    if (m_engine)
        m_engine->terminate();
    m_engine.reset();
    QCOMPARE(officeProcessesListening(m_setup.options.pipeName), 0);
}

void TestLoWindow::noWindowWithoutWorkbook() {
    QVERIFY(m_app.get("ActiveWindow").isNothing());
    const Variant books = m_app.get("Workbooks");
    m_frozen = books.call("Open", {m_files.filePath(QStringLiteral("Fixiert.xls"))});
    m_book = books.call("Open", {m_files.filePath(QStringLiteral("Fenster.xls"))});
    m_app.put("Visible", true);
    QVERIFY(!m_app.get("ActiveWindow").isNothing());
}

void TestLoWindow::cellsOnScreen_data() {
    QTest::addColumn<bool>("frozen");
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<QString>("address");
    QTest::newRow("C5") << false << "Tabelle1"
                        << "$C$5";
    QTest::newRow("Z200, scrolled to") << false << "Tabelle1"
                                       << "$Z$200";
    QTest::newRow("frozen corner") << true << "Fixiert"
                                   << "$B$2";
    QTest::newRow("right of the frozen columns") << true << "Fixiert"
                                                 << "$F$20";
    QTest::newRow("scrolled beside frozen panes") << true << "Fixiert"
                                                  << "$K$60";
    QTest::newRow("back in the other workbook") << false << "Tabelle1"
                                                << "$C$5";
}

void TestLoWindow::cellsOnScreen() {
    QFETCH(bool, frozen);
    QFETCH(QString, sheetName);
    QFETCH(QString, address);
    // Activating a sheet makes its workbook the active one, with its window on top.
    const Variant ws = sheet(frozen ? m_frozen : m_book, sheetName);
    ws.call("Activate");
    QCOMPARE(m_app.get("ActiveWorkbook").get("Name").toString(),
             frozen ? QStringLiteral("Fixiert.xls") : QStringLiteral("Fenster.xls"));
    const Variant cell = ws.call("Range", {address});
    cell.call("Select");
    QVERIFY(screenShows(cell, cursorFrames, QString::fromLatin1(QTest::currentDataTag())));
}

void TestLoWindow::shapeOnScreen() {
    sheet("Tabelle1").call("Activate");
    const Variant shape = sheet("Tabelle1").get("Shapes").call("Item", {1});
    shape.call("Select");
    QVERIFY(screenShows(shape, shapeFills, QStringLiteral("Rechteck")));
}

void TestLoWindow::hideAndShow() {
    sheet("Tabelle1").call("Activate");
    const Variant cell = sheet("Tabelle1").call("Range", {"$C$5"});
    cell.call("Select");
    QVERIFY(screenShows(cell, cursorFrames, QStringLiteral("sichtbar")));
    const ScreenRect r = onScreen(cell);
    m_app.put("Visible", false);
    QCOMPARE(m_app.get("Visible").toBool(), false);
    QTRY_VERIFY_WITH_TIMEOUT(!cursorFrames(grabScreen(), r), 5000);
    m_app.put("Visible", true);
    QVERIFY(screenShows(cell, cursorFrames, QStringLiteral("wieder sichtbar")));
}

void TestLoWindow::hiddenSheetRefusesActivate() {
    QVERIFY_THROWS_EXCEPTION(excel::AutomationError, sheet("Versteckt").call("Activate"));
    QCOMPARE(m_book.get("ActiveSheet").get("Name").toString(), QStringLiteral("Tabelle1"));
}

QTEST_MAIN(TestLoWindow)
#include "tst_lowindow.moc"
