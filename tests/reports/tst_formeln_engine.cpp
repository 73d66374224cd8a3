// The formulas report and its locate action on the LibreOffice engine, on a workbook that
// LibreOffice wrote: formulas with and without error results, constants, and a sheet whose used
// range starts at C5 (formeln_engine.json, its formulas in LibreOffice's notation; the list
// shows Excel's).
#include "CellWalk.h"
#include "CellWalkProgress.h"
#include "EngineTestSupport.h"
#include "Fixtures.h"
#include "FormelnList.h"
#include "RecordingContext.h"

#include <QtTest>

using excel::Variant;

namespace {

QStringList rowsOf(const ReportList& list) {
    QStringList rows;
    for (int row = 0; row < list.rows(); ++row)
        rows << list.rowTexts(row).join(QLatin1Char('|'));
    return rows;
}

} // namespace

class TestFormelnEngine : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_files;
    TestEngine m_setup;
    std::unique_ptr<excel::Engine> m_engine;
    Variant m_app;

    void open() { m_app.get("Workbooks").call("Open", {m_files.filePath("Formeln.xls")}); }

private slots:
    void initTestCase() {
        QString error;
        QFile spec(QStringLiteral(ML_TEST_DIR "/formeln_engine.json"));
        QVERIFY(spec.open(QIODevice::ReadOnly));
        QVERIFY2(fixtures::buildWorkbooks(spec.readAll(), m_files.path(), &error),
                 qPrintable(error));
        m_engine = m_setup.connect(&error);
        QVERIFY2(m_engine, qPrintable(error));
        m_app = m_engine->application();
    }

    void cleanupTestCase() {
        m_app = Variant();
        if (m_engine)
            m_engine->terminate();
        m_engine.reset();
        QCOMPARE(officeProcessesListening(m_setup.options.pipeName), 0);
    }

    void cleanup() {
        const Variant books = m_app.get("Workbooks");
        while (books.get("Count").toInt() > 0)
            books.call("Item", {1}).call("Close");
    }

    // Every formula in walk order with the error its result shows; constants give no row; the
    // sheet whose used range starts at C5 keeps the formula in its bottom-right corner.
    void listsEveryFormula() {
        open();
        const Variant versetzt =
            m_app.get("ActiveWorkbook").get("Sheets").call("Item", {"Versetzt"});
        QCOMPARE(versetzt.get("UsedRange").get("Address").toString(), QStringLiteral("$C$5:$D$7"));

        RecordingContext ctx(m_app);
        ReportList list(formelnColumns());
        CellWalkProgress progress(cellsToVisit(m_app), [](int) {});
        getFormelnInfos(ctx, list, progress);
        QCOMPARE(rowsOf(list), (QStringList{
                                   "Daten|$B$1|=A1/A2|#DIV/0!",
                                   "Daten|$B$2|=A1+1|",
                                   "Daten|$B$3|=NA()|#N/A",
                                   "Daten|$B$4|=A3*2|#VALUE!",
                                   "Daten|$B$5|=SUM(A1,A2)|",
                                   "Daten|$B$6|=\"x\"&A3|",
                                   "Daten|$B$7|=Konstanten!A1|",
                                   "Versetzt|$D$7|=C5*2|",
                               }));
    }

    // The double click activates the row's sheet, selects the cell and frames its area in whole
    // points as the engine gives it.
    void locatesTheCell() {
        open();
        RecordingContext ctx(m_app);
        ReportList list(formelnColumns());
        list.appendRow({"Versetzt", "$D$7", "=C5*2", ""});
        locateFormeln(ctx, list, 0);

        QCOMPARE(ctx.activated, QStringList{"Versetzt"});
        const Variant cell = m_app.get("ActiveWorkbook").get("ActiveSheet").call("Range", {"$D$7"});
        QCOMPARE(m_app.get("ActiveWorkbook").get("ActiveSheet").get("Name").toString(),
                 QStringLiteral("Versetzt"));
        const std::array<int, 4> area = {cell.get("Top").toInt(), cell.get("Left").toInt(),
                                         cell.get("Width").toInt(), cell.get("Height").toInt()};
        QCOMPARE(ctx.highlights, (QList<std::array<int, 4>>{area}));
        QVERIFY(area[0] > 0 && area[1] > 0 && area[2] > 0 && area[3] > 0);
    }
};

QTEST_GUILESS_MAIN(TestFormelnEngine)
#include "tst_formeln_engine.moc"
