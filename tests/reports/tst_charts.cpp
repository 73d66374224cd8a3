// The charts report against the in-memory engine: chart sheets only, titles, type names, the
// sheet name, series formulas, the guarded sheet-name read, failures that end the report,
// progress and sort orders.
#include "AutomationError.h"
#include "ChartsList.h"
#include "ListRows.h"
#include "MemoryEngine.h"
#include "RecordingContext.h"

#include <QtTest>

using memengine::MemoryEngine;

namespace {

// An engine with one open workbook of the given name and sheets.
MemoryEngine engineWith(const QByteArray& sheets, const QByteArray& workbookName = "Mappe1.xls",
                        const QByteArray& workbookFail = "[]") {
    // The sheets and fail arguments are spliced in as raw JSON, so each must be a valid JSON
    // array. The default "[]" gives the workbook no failure rules. Only the workbook's name
    // varies; its path stays the same.
    return MemoryEngine(R"({"workbooks": [{"path": "/daten/Mappe1.xls", "name": ")" + workbookName +
                        R"(", "sheets": )" + sheets + R"(, "fail": )" + workbookFail + "}]}");
}

// Three chart sheets between worksheets; the first has a title and two series, the others none.
const QByteArray kSheets = R"js([
    {"name": "Daten", "counts": {"ChartObjects": 2}},
    {"name": "Umsatz", "type": "chart", "codeName": "Diagramm1", "chartType": 51,
     "title": "Umsatz 2024",
     "series": ["=SERIES(Daten!$B$1,Daten!$A$2:$A$5,Daten!$B$2:$B$5,1)",
                "=SERIES(Daten!$C$1,Daten!$A$2:$A$5,Daten!$C$2:$C$5,2)"]},
    {"name": "Leer", "counts": {"ChartObjects": 1}},
    {"name": "Kegel", "type": "chart", "codeName": "Diagramm2", "chartType": 101,
     "series": ["=SERIES(,,Daten!$D$2:$D$5,1)"]},
    {"name": "Ohne", "type": "chart", "codeName": "Diagramm3", "chartType": 2}])js";

} // namespace

// Each slot builds its own engine, context and list, so no test depends on another's state. Only
// the default locale set in initTestCase is shared.
class TestCharts : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test and sets the process-wide default locale, so any code that
    // formats through a default QLocale sees German conventions in every slot.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // Chart sheets only, in their order; untitled ones by their place among the chart sheets.
    void rows() {
        MemoryEngine engine = engineWith(kSheets);
        RecordingContext ctx(engine.application());
        ReportList list(chartsColumns());
        getChartsInfos(ctx, list);
        QCOMPARE(
            rowsOf(list),
            (QStringList{"Diagramm1|Umsatz 2024|ColumnClustered|Umsatz|"
                         "=SERIES(Daten!$B$1,Daten!$A$2:$A$5,Daten!$B$2:$B$5,1) ; "
                         "=SERIES(Daten!$C$1,Daten!$A$2:$A$5,Daten!$C$2:$C$5,2)",
                         "Diagramm2|Chart2|ConeColStacked100|Kegel|=SERIES(,,Daten!$D$2:$D$5,1)",
                         "Diagramm3|Chart3|???|Ohne|"}));
        // One progress step per chart sheet: three. The worksheets Daten and Leer add none,
        // although they hold chart objects.
        QCOMPARE(ctx.steps, 3);
    }

    // The chart sheet's own name stands in for a parent that bears the file name, whether that
    // ends in .xls or not.
    void sheetName_data() {
        QTest::addColumn<QByteArray>("workbookName");
        QTest::addColumn<QString>("sheetName");
        // Every row expects the same Umsatz, so the result must not hang on the case of .xls, on a
        // longer ending, on there being no ending or dot at all, or on a non-ASCII last letter.
        QTest::newRow("lower case") << QByteArray("Mappe1.xls") << "Umsatz";
        QTest::newRow("upper case") << QByteArray("MAPPE1.XLS") << "Umsatz";
        QTest::newRow("mixed case") << QByteArray("mappe1.xLs") << "Umsatz";
        QTest::newRow(".xlsx contains .xls") << QByteArray("Mappe1.xlsx") << "Umsatz";
        QTest::newRow("not saved yet") << QByteArray("Mappe1") << "Umsatz";
        QTest::newRow("no dot") << QByteArray("xls-Mappe") << "Umsatz";
        QTest::newRow("long s") << QByteArray("Mappe1.xl\xc5\xbf") << "Umsatz";
    }

    void sheetName() {
        QFETCH(QByteArray, workbookName);
        QFETCH(QString, sheetName);
        // One untitled chart sheet with no series, so row 0 is that sheet and only its sheet-name
        // cell is under test.
        MemoryEngine engine = engineWith(
            R"([{"name": "Umsatz", "type": "chart", "codeName": "Diagramm1"}])", workbookName);
        RecordingContext ctx(engine.application());
        ReportList list(chartsColumns());
        getChartsInfos(ctx, list);
        QCOMPARE(list.text(0, ChartsCol::SheetName), sheetName);
    }

    void noChartSheetsNoRowsNoProgress() {
        // Three embedded chart objects on a worksheet make no row, because only chart sheets are
        // reported. With no chart sheet there is no progress step either.
        MemoryEngine engine = engineWith(R"([{"name": "Daten", "counts": {"ChartObjects": 3}}])");
        RecordingContext ctx(engine.application());
        ReportList list(chartsColumns());
        getChartsInfos(ctx, list);
        QCOMPARE(list.rows(), 0);
        QCOMPARE(ctx.steps, 0);
    }

    // Only what follows the read of Parent is guarded; every other failure ends the report with
    // the rows so far, and the current row keeps the cells filled before the failure.
    void failures_data() {
        QTest::addColumn<QByteArray>("chartFail"); // on the first chart sheet
        QTest::addColumn<QByteArray>("workbookFail");
        // ends says whether an AutomationError must escape. The rows and steps are checked in both
        // cases.
        QTest::addColumn<bool>("ends");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("steps");
        // %1 is the sheet-name cell. It normally reads Umsatz, since the chart's own Name replaces
        // the parent's, and each case fills it with what its failure leaves.
        const QString full = "Diagramm1|Umsatz|ColumnClustered|%1|=SERIES(,,Daten!$B$2:$B$5,1) ; "
                             "=SERIES(,,Daten!$C$2:$C$5,2)";
        const QString second = "Diagramm2|Chart2|Line|Linie|";

        // A failing Parent.Name is guarded: the cell stays empty, the series are still read, and
        // the second chart sheet still gets its row.
        QTest::newRow("parent's Name")
            << QByteArray(R"([{"member": "Parent.Name"}])") << QByteArray("[]") << false
            << QStringList{full.arg(""), second} << 2;
        // The parent's Name is read first and the chart's Name second. When only the second read
        // fails, the cell keeps Mappe1.xls.
        QTest::newRow("chart's Name keeps the parent's")
            << QByteArray(R"([{"member": "Name"}])") << QByteArray("[]") << false
            << QStringList{full.arg("Mappe1.xls"), second} << 2;
        // Reading Parent itself is not guarded. The row keeps code name, title and type, which are
        // filled before it, and gets no series.
        QTest::newRow("Parent") << QByteArray(R"([{"member": "Parent"}])") << QByteArray("[]")
                                << true << QStringList{"Diagramm1|Umsatz|ColumnClustered||"} << 1;
        QTest::newRow("SeriesCollection")
            << QByteArray(R"([{"member": "SeriesCollection"}])") << QByteArray("[]") << true
            << QStringList{"Diagramm1|Umsatz|ColumnClustered|Umsatz|"} << 1;
        // When the second Item call fails, the series cell stays empty even though the first
        // series was read. So the formulas are written only once all of them are read.
        QTest::newRow("second series")
            << QByteArray(R"([{"member": "SeriesCollection.Item", "calls": [2]}])")
            << QByteArray("[]") << true << QStringList{"Diagramm1|Umsatz|ColumnClustered|Umsatz|"}
            << 1;
        // A failure while reading code name, type or title leaves no row at all, yet the step for
        // the chart sheet has already been counted.
        QTest::newRow("ChartType") << QByteArray(R"([{"member": "ChartType"}])") << QByteArray("[]")
                                   << true << QStringList{} << 1;
        QTest::newRow("HasTitle") << QByteArray(R"([{"member": "HasTitle"}])") << QByteArray("[]")
                                  << true << QStringList{} << 1;
        QTest::newRow("title text") << QByteArray(R"([{"member": "ChartTitle.Characters"}])")
                                    << QByteArray("[]") << true << QStringList{} << 1;
        QTest::newRow("CodeName") << QByteArray(R"([{"member": "CodeName"}])") << QByteArray("[]")
                                  << true << QStringList{} << 1;
        // The second Item read fails after the first sheet's row is complete and after the second
        // step is counted.
        QTest::newRow("second Item")
            << QByteArray("[]") << QByteArray(R"([{"member": "Charts.Item", "calls": [2]}])")
            << true << QStringList{full.arg("Umsatz")} << 2;
        // When Count fails nothing else is read: no row and no step.
        QTest::newRow("Count") << QByteArray("[]") << QByteArray(R"([{"member": "Charts.Count"}])")
                               << true << QStringList{} << 0;
    }

    void failures() {
        QFETCH(QByteArray, chartFail);
        QFETCH(QByteArray, workbookFail);
        QFETCH(bool, ends);
        QFETCH(QStringList, rows);
        QFETCH(int, steps);
        // The first chart sheet is titled Umsatz, so its title and sheet-name cells both read
        // Umsatz. Linie is untitled and the second chart sheet, hence Chart2. Daten is a worksheet
        // and gives no row.
        const QByteArray sheets = R"js([
            {"name": "Umsatz", "type": "chart", "codeName": "Diagramm1", "title": "Umsatz",
             "series": ["=SERIES(,,Daten!$B$2:$B$5,1)", "=SERIES(,,Daten!$C$2:$C$5,2)"],
             "fail": )js" + chartFail +
                                  R"js(},
            {"name": "Linie", "type": "chart", "codeName": "Diagramm2", "chartType": 4},
            {"name": "Daten"}])js";
        MemoryEngine engine = engineWith(sheets, "Mappe1.xls", workbookFail);
        RecordingContext ctx(engine.application());
        ReportList list(chartsColumns());
        // The rows are compared after the throw too, so a report that ends keeps the rows it has
        // already appended.
        if (ends)
            QVERIFY_THROWS_EXCEPTION(excel::AutomationError, getChartsInfos(ctx, list));
        else
            getChartsInfos(ctx, list);
        QCOMPARE(rowsOf(list), rows);
        QCOMPARE(ctx.steps, steps);
    }

    // A dead engine inside the guarded sheet-name read is not swallowed.
    void lostEngineEndsTheReport() {
        // lost marks the failure as a lost engine. It must escape as EngineLostError even though
        // it happens inside the guarded read.
        MemoryEngine engine = engineWith(R"([{"name": "Umsatz", "type": "chart",
            "fail": [{"member": "Parent.Name", "lost": true}]}])");
        RecordingContext ctx(engine.application());
        ReportList list(chartsColumns());
        QVERIFY_THROWS_EXCEPTION(excel::EngineLostError, getChartsInfos(ctx, list));
        // The row was appended before the read, and its sheet-name cell stays empty.
        QCOMPARE(list.rows(), 1);
        QCOMPARE(list.text(0, ChartsCol::SheetName), QString());
    }

    // Worked example for order 1: Blatt A and blatt a tie on the sheet, so the titles Kosten and
    // Umsatz decide. Blatt B holds Abc and Zahlen, so Diagramm1 with type Area still comes last.
    void sortOrders_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected"); // code names in order; "a/b" = either order
        // Diagramm1 and DIAGRAMM1 tie, so case does not count. Diagramm10 comes before diagramm2
        // because the compare is by text, with '1' before '2' at the ninth character, not by
        // number.
        QTest::newRow("nach Code-Name")
            << 0 << QStringList{"Diagramm1/DIAGRAMM1", "Diagramm10", "diagramm2"};
        // Sheet name first, then the title; the type does not count.
        QTest::newRow("nach Typ + Titel")
            << 1 << QStringList{"diagramm2", "Diagramm10", "DIAGRAMM1", "Diagramm1"};
    }

    void sortOrders() {
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        ReportList list(chartsColumns());
        // Code-Name, Titel, Typ, Sheet
        list.appendRow({"Diagramm1", "Zahlen", "Area", "Blatt B"});
        list.appendRow({"Diagramm10", "Umsatz", "Pie", "blatt a"});
        list.appendRow({"DIAGRAMM1", "Abc", "Pie", "Blatt B"});
        list.appendRow({"diagramm2", "Kosten", "XYScatter", "Blatt A"});
        list.sort(chartsSortKey(order));

        QStringList codeNames;
        for (int row = 0; row < list.rows(); ++row)
            codeNames << list.text(row, ChartsCol::CodeName);
        // Walks the expected groups in turn, comparing each with the same-size slice of the
        // result, both sorted, so members of a group may come in either order. row then moves on
        // by the group's size.
        int row = 0;
        for (const QString& group : expected) {
            QStringList members = group.split('/');
            QStringList got = codeNames.mid(row, members.size());
            members.sort();
            got.sort();
            QCOMPARE(got, members);
            row += static_cast<int>(members.size());
        }
    }
};

QTEST_GUILESS_MAIN(TestCharts)
#include "tst_charts.moc"
