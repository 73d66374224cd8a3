// The whole way of a double click on the formulas and validations lists, on a visible LibreOffice
// under the test's own X server: the window opens the workbook, shows it, lists its cells with
// the button, and a double click on a row activates the cell's sheet and frames the cell in red
// where the engine's pane puts it on the screen.
#include "AnalyzeFrm.h"
#include "EngineTestSupport.h"
#include "ExcelHandler.h"
#include "Fixtures.h"
#include "FormelnList.h"
#include "Progress.h"
#include "ReportListView.h"
#include "ValidationenList.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QtTest>

using excel::Variant;

namespace {

bool isRed(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

// A red stroke within two pixels of the point, across the direction of its edge.
bool redNear(const QImage& screen, QPoint at, bool acrossX) {
    for (int d = -2; d <= 2; ++d) {
        const QPoint p = acrossX ? at + QPoint(d, 0) : at + QPoint(0, d);
        if (screen.rect().contains(p) && isRed(screen.pixel(p)))
            return true;
    }
    return false;
}

// Where the frame of a cell stands, as the commands compute it from the engine's pane.
QRect frameOf(const QString& address) {
    const Variant app = ExcelHandler::ExcelApplication();
    const Variant cell = app.get("ActiveWorkbook").get("ActiveSheet").call("Range", {address});
    const int top = cell.get("Top").toInt();
    const int left = cell.get("Left").toInt();
    const int height = cell.get("Height").toInt();
    const int width = cell.get("Width").toInt();
    const Variant pane = app.get("ActiveWindow").get("ActivePane");
    const auto x = [&pane](int points) {
        return pane.call("PointsToScreenPixelsX", {points}).toInt();
    };
    const auto y = [&pane](int points) {
        return pane.call("PointsToScreenPixelsY", {points}).toInt();
    };
    return QRect(QPoint(x(left), y(top)), QPoint(x(left + width - 1), y(top + height - 1)));
}

template <typename T> T* child(const QObject& form, const QString& name) {
    return form.findChild<T*>(name);
}

} // namespace

class TestFormelnFrame : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_files;
    TestEngine m_setup;
    std::unique_ptr<TAnalyzeForm> m_form;

private slots:
    void initTestCase() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "runs under its own X server");
        QFile spec(QStringLiteral(ML_TEST_DIR "/formeln_validationen_engine.json"));
        QVERIFY(spec.open(QIODevice::ReadOnly));
        QString error;
        QVERIFY2(fixtures::buildWorkbooks(spec.readAll(), m_files.path(), &error),
                 qPrintable(error));
        m_setup.options.headless = false;
        m_setup.options.callTimeoutMs = 30000; // a shown window makes the first calls slow
        ExcelHandler::SetEngineFactory(
            std::make_shared<excel::LibreOfficeEngineFactory>(m_setup.options));
        m_form = std::make_unique<TAnalyzeForm>();
        m_form->show();
        QTRY_VERIFY_WITH_TIMEOUT(m_form->excelInit(), 90000);
    }

    void cleanupTestCase() {
        // Closing the window quits the engine; after a failed start there is none.
        if (m_form)
            m_form->close();
        m_form.reset();
        ProgressEnd();
        ExcelHandler::SetEngineFactory(nullptr);
        QCOMPARE(officeProcessesListening(m_setup.options.pipeName), 0);
    }

    void framesTheCell_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("view");
        QTest::newRow("Formeln") << "Formeln.xls"
                                 << "btnGetFormelList"
                                 << "ListViewFormeln";
        QTest::newRow("Validationen") << "Validationen.xls"
                                      << "btnGetValidationenList"
                                      << "ListViewValidationen";
    }

    // The row of Versetzt!$D$7, the corner of a used range that starts at C5.
    void framesTheCell() {
        QFETCH(QString, file);
        QFETCH(QString, button);
        QFETCH(QString, view);
        m_form->commands().openFile(m_files.filePath(file));
        child<QToolButton>(*m_form, "btnShow")->click();
        QCOMPARE(child<QToolButton>(*m_form, "btnShow")->toolTip(), QStringLiteral("GREEN"));

        child<QPushButton>(*m_form, button)->click();
        auto* list = child<ReportListView>(*m_form, view);
        const ReportList& rows = list->list();
        int row = -1;
        for (int r = 0; r < rows.rows(); ++r) {
            if (rows.text(r, 0) == "Versetzt" && rows.text(r, 1) == "$D$7")
                row = r;
        }
        QVERIFY2(row >= 0, "Versetzt!$D$7 is listed");

        const QModelIndex index = list->model()->index(row, 0);
        list->setCurrentIndex(index);
        emit list->doubleClicked(index);
        const Variant app = ExcelHandler::ExcelApplication();
        QCOMPARE(app.get("ActiveWorkbook").get("ActiveSheet").get("Name").toString(),
                 QStringLiteral("Versetzt"));

        const QRect frame = frameOf("$D$7");
        QVERIFY2(frame.width() > 10 && frame.height() > 5, "a cell's size on the screen");
        const QPoint middle = frame.center();
        QImage screen;
        QTRY_VERIFY_WITH_TIMEOUT(
            (screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
             redNear(screen, {middle.x(), frame.top()}, false) &&
                 redNear(screen, {middle.x(), frame.bottom()}, false) &&
                 redNear(screen, {frame.left(), middle.y()}, true) &&
                 redNear(screen, {frame.right(), middle.y()}, true)),
            1500);
        const QString shots = qEnvironmentVariable("MAPPENLUPE_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            screen.save(shots + "/frame-" + QTest::currentDataTag() + ".png");

        // The frame goes after its two seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!redNear(QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                                          {middle.x(), frame.top()}, false),
                                 4000);
        m_form->commands().menuCloseClick();
    }
};

QTEST_MAIN(TestFormelnFrame)
#include "tst_formeln_frame.moc"
