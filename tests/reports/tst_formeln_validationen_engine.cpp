// The formulas and validations reports and their locate actions on the LibreOffice engine, on
// workbooks that LibreOffice wrote (formeln_validationen_engine.json, formulas in LibreOffice's
// notation; the lists show Excel's): formulas with and without error results, constants, a
// validation of every type LibreOffice can store in .xls, and sheets whose used range starts at C5.
#include "CellListTesting.h"
#include "CellWalk.h"
#include "EngineTestSupport.h"
#include "Fixtures.h"
#include "FormelnList.h"
#include "ValidationenList.h"

#include <QtTest>

using excel::Variant;

class TestFormelnValidationenEngine : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_files;
    RunningEngine m_office;

    void open(const char* file) {
        m_office.app.get("Workbooks").call("Open", {m_files.filePath(QLatin1String(file))});
    }

    QStringList walk(CellListWalk::Report report, std::vector<ReportList::Column> columns) {
        CellListWalk walk(report, std::move(columns), m_office.app, cellsToVisit(m_office.app),
                          INT_MAX);
        walk.run();
        return rowsOf(walk.list);
    }

    // Locates Versetzt!$D$7 through the list's double click: the sheet is activated and the
    // cell's area framed in whole points as the engine gives it.
    void locatesVersetztD7(void (*locate)(LocateContext&, const ReportList&, int),
                           std::vector<ReportList::Column> columns) {
        RecordingContext ctx(m_office.app);
        ReportList list(std::move(columns));
        list.appendRow({"Versetzt", "$D$7"});
        locate(ctx, list, 0);

        QCOMPARE(ctx.activated, QStringList{"Versetzt"});
        const Variant sheet = m_office.app.get("ActiveWorkbook").get("ActiveSheet");
        QCOMPARE(sheet.get("Name").toString(), QStringLiteral("Versetzt"));
        const Variant cell = sheet.call("Range", {"$D$7"});
        const std::array<int, 4> area = {cell.get("Top").toInt(), cell.get("Left").toInt(),
                                         cell.get("Width").toInt(), cell.get("Height").toInt()};
        QVERIFY(area[0] > 0 && area[1] > 0 && area[2] > 0 && area[3] > 0);
        QCOMPARE(ctx.highlights, (QList<std::array<int, 4>>{area}));
    }

private slots:
    void initTestCase() {
        QString error;
        QFile spec(QStringLiteral(ML_TEST_DIR "/formeln_validationen_engine.json"));
        QVERIFY(spec.open(QIODevice::ReadOnly));
        QVERIFY2(fixtures::buildWorkbooks(spec.readAll(), m_files.path(), &error),
                 qPrintable(error));
        QVERIFY2(m_office.start(&error), qPrintable(error));
    }

    void cleanupTestCase() {
        m_office.stop();
        QCOMPARE(officeProcessesListening(m_office.setup.options.pipeName), 0);
    }

    void cleanup() { closeAllWorkbooks(m_office.app); }

    // Every formula in walk order with the error its result shows; constants give no row; the
    // sheet whose used range starts at C5 keeps the formula in its bottom-right corner.
    void listsEveryFormula() {
        open("Formeln.xls");
        const Variant versetzt =
            m_office.app.get("ActiveWorkbook").get("Sheets").call("Item", {"Versetzt"});
        QCOMPARE(versetzt.get("UsedRange").get("Address").toString(), QStringLiteral("$C$5:$D$7"));
        QCOMPARE(walk(getFormelnInfos, formelnColumns()), (QStringList{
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

    // Each type by its name with its formulas as Excel gives them, row by row, left to right;
    // a validation over two cells gives a row each.
    void listsEveryValidationType() {
        open("Validationen.xls");
        QCOMPARE(walk(getValidationenInfos, validationenColumns()),
                 (QStringList{
                     "Regeln|$B$2|ValidateInputOnly||General",
                     "Regeln|$C$2|ValidateTextLength|8|General",
                     "Regeln|$D$2|ValidateCustom|=LEN(D2)<5|General",
                     "Regeln|$B$3|ValidateWholeNumber|1 - 10|General",
                     "Regeln|$C$3|ValidateTextLength|8|General",
                     "Regeln|$B$4|ValidateDecimal|0.5|General",
                     "Regeln|$B$5|ValidateList|a,b,c|General",
                     "Regeln|$B$6|ValidateList|=Regeln!$A$1:$A$3|General",
                     "Regeln|$B$7|ValidateDate|=DATE(2024,1,1) - =DATE(2024,12,31)|General",
                     "Regeln|$B$8|ValidateTime|0.5|General",
                     "Versetzt|$D$7|ValidateWholeNumber|0|General",
                 }));
    }

    // The results Excel saved, where LibreOffice computes otherwise (B1 gives 2 there, B4
    // #DIV/0!); B5 has no saved result (WriteExcel leaves it to be calculated).
    void listsWhatExcelSaved() {
        open("Gespeichert.xls");
        QCOMPARE(walk(getFormelnInfos, formelnColumns()), (QStringList{
                                                              "Daten|$B$1|=A1*2|",
                                                              "Daten|$B$2|=A1&\"x\"|",
                                                              "Daten|$B$3|=A1+A2|",
                                                              "Daten|$B$4|=A1/0|",
                                                              "Daten|$B$5|=A1*3|",
                                                              "Daten|$B$6|=A1*2|#NUM!",
                                                          }));
        const Variant cells =
            m_office.app.get("ActiveWorkbook").get("Sheets").call("Item", {1}).get("Cells");
        const struct {
            int row;
            Variant value;
            const char* text;
        } saved[] = {{1, Variant(99.0), "99"},
                     {2, Variant("gespeichert"), "gespeichert"},
                     {3, Variant(""), ""},
                     {4, Variant(4.0), "4"},
                     {5, Variant(3.0), "3"}};
        for (const auto& cell : saved) {
            const Variant v = cells.call("Item", {cell.row, 2}).get("Value");
            QCOMPARE(v.kind(), cell.value.kind());
            QCOMPARE(v.toString(), cell.value.toString());
            QCOMPARE(cells.call("Item", {cell.row, 2}).get("Text").toString(),
                     QLatin1String(cell.text));
        }
        // The format codes as the file stores them, not as LibreOffice spells them.
        QCOMPARE(
            walk(getValidationenInfos, validationenColumns()),
            (QStringList{"Daten|$C$1|ValidateDecimal|0|dd/mm/yyyy",
                         "Daten|$C$2|ValidateDecimal|0|hh:mm", "Daten|$C$3|ValidateDecimal|0|0.00",
                         "Daten|$C$4|ValidateDecimal|0|General"}));
    }

    // A function the file keeps only as a name without flags (an add-in or a missing function):
    // LibreOffice prints "=(#NAME?,B1,C1)", the list shows Excel's text.
    void restoresLostFunctionNames() {
        open("Funktionen.xls");
        QCOMPARE(walk(getFormelnInfos, formelnColumns()),
                 (QStringList{"Daten|$A$1|=MYFUNC(B1,C1)|#VALUE!",
                              "Daten|$A$2|=1+MYFUNC(B1,C1)*2|#VALUE!", "Daten|$A$3|=SUM(B1,C1)|"}));
    }

    void locatesAFormula() {
        open("Formeln.xls");
        locatesVersetztD7(locateFormeln, formelnColumns());
    }

    void locatesAValidation() {
        open("Validationen.xls");
        locatesVersetztD7(locateValidationen, validationenColumns());
    }
};

QTEST_GUILESS_MAIN(TestFormelnValidationenEngine)
#include "tst_formeln_validationen_engine.moc"
