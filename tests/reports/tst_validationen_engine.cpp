// The validations report and its locate action on the LibreOffice engine, on a workbook that
// LibreOffice wrote with a validation of every type it can store in .xls, and a sheet whose used
// range starts at C5 (validationen_engine.json).
#include "CellWalk.h"
#include "CellWalkProgress.h"
#include "EngineTestSupport.h"
#include "Fixtures.h"
#include "RecordingContext.h"
#include "ValidationenList.h"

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

class TestValidationenEngine : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_files;
    TestEngine m_setup;
    std::unique_ptr<excel::Engine> m_engine;
    Variant m_app;

    void open() { m_app.get("Workbooks").call("Open", {m_files.filePath("Validationen.xls")}); }

private slots:
    void initTestCase() {
        QString error;
        QFile spec(QStringLiteral(ML_TEST_DIR "/validationen_engine.json"));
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

    // Each type by its name with its formulas as Excel gives them, row by row, left to right;
    // a validation over two cells gives a row each; the sheet whose used range starts at C5
    // keeps the validation in its bottom-right corner.
    void listsEveryType() {
        open();
        RecordingContext ctx(m_app);
        ReportList list(validationenColumns());
        CellWalkProgress progress(cellsToVisit(m_app), [](int) {});
        getValidationenInfos(ctx, list, progress);
        QCOMPARE(rowsOf(list), (QStringList{
                                   "Regeln|$B$2|ValidateInputOnly||General",
                                   "Regeln|$C$2|ValidateTextLength|8|General",
                                   "Regeln|$D$2|ValidateCustom|=LEN(D2)<5|General",
                                   "Regeln|$B$3|ValidateWholeNumber|1 - 10|General",
                                   "Regeln|$C$3|ValidateTextLength|8|General",
                                   "Regeln|$B$4|ValidateDecimal|0.5|General",
                                   "Regeln|$B$5|ValidateList|a,b,c|General",
                                   "Regeln|$B$6|ValidateList|=Regeln!$A$1:$A$3|General",
                                   "Regeln|$B$7|ValidateDate|=DATE(2024,1,1) - "
                                   "=DATE(2024,12,31)|General",
                                   "Regeln|$B$8|ValidateTime|0.5|General",
                                   "Versetzt|$D$7|ValidateWholeNumber|0|General",
                               }));
    }

    void locatesTheCell() {
        open();
        RecordingContext ctx(m_app);
        ReportList list(validationenColumns());
        list.appendRow({"Versetzt", "$D$7", "ValidateWholeNumber", "0", "General"});
        locateValidationen(ctx, list, 0);

        QCOMPARE(ctx.activated, QStringList{"Versetzt"});
        const Variant cell = m_app.get("ActiveWorkbook").get("ActiveSheet").call("Range", {"$D$7"});
        const std::array<int, 4> area = {cell.get("Top").toInt(), cell.get("Left").toInt(),
                                         cell.get("Width").toInt(), cell.get("Height").toInt()};
        QCOMPARE(ctx.highlights, (QList<std::array<int, 4>>{area}));
    }
};

QTEST_GUILESS_MAIN(TestValidationenEngine)
#include "tst_validationen_engine.moc"
