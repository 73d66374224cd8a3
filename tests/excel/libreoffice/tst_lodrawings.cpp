// The LibreOffice engine on shapes, form controls and charts of workbooks made by the fixture
// builder (drawings.json): LibreOffice's own .xls export for shapes and controls, WriteExcel for
// chart sheets.
#include "AutomationError.h"
#include "EngineTestSupport.h"
#include "Fixtures.h"
#include "Variant.h"

#include <QFile>
#include <QTest>

using excel::Variant;

class TestLoDrawings : public QObject {
    Q_OBJECT

private:
    // Holds the workbooks built in initTestCase for the whole test case and is destroyed with the
    // object, after cleanupTestCase.
    QTemporaryDir m_files;
    RunningEngine m_office;
    // Both workbooks stay open for every test and must be released in cleanupTestCase before the
    // engine stops.
    Variant m_forms;  // Formulare.xls
    Variant m_charts; // Diagramme.xls

    // Looks sheets up through Sheets rather than Worksheets, so the same helper returns chart
    // sheets such as Umsatz as well as worksheets.
    Variant sheet(const Variant& book, const QString& name) {
        return book.get("Sheets").call("Item", {name});
    }
    Variant formsSheet() { return sheet(m_forms, QStringLiteral("Tabelle1")); }

private slots:
    void initTestCase();
    void cleanupTestCase();

    void shapesInShapeOrder();
    void shapeGeometry_data();
    void shapeGeometry();
    void collectionCounts_data();
    void collectionCounts();
    void formControls_data();
    void formControls();
    void selectShapes();
    void chartSheetsAreCharts();
    void chartWithTitle();
    void chartWithoutTitle();
    void seriesFormulas_data();
    void seriesFormulas();
    void chartTypes_data();
    void chartTypes();
    void windowWithoutDisplay();
};

// Builds the fixture workbooks from drawings.json before it starts the engine, then opens both
// workbooks once; a failing QVERIFY returns early, so the later steps are skipped and the test
// case fails.
void TestLoDrawings::initTestCase() {
    QString error;
    QFile spec(QStringLiteral(ML_TEST_DIR "/drawings.json"));
    QVERIFY(spec.open(QIODevice::ReadOnly));
    QVERIFY2(fixtures::buildWorkbooks(spec.readAll(), m_files.path(), &error), qPrintable(error));
    QVERIFY2(m_office.start(&error), qPrintable(error));
    // Both Open calls go through one Workbooks collection, and their results are kept until
    // cleanupTestCase.
    const Variant books = m_office.app.get("Workbooks");
    m_forms = books.call("Open", {m_files.filePath(QStringLiteral("Formulare.xls"))});
    m_charts = books.call("Open", {m_files.filePath(QStringLiteral("Diagramme.xls"))});
}

// Clears the workbook references before stop so that no remote reference outlives the engine; the
// last check proves no office process still accepts on this test's pipe.
void TestLoDrawings::cleanupTestCase() {
    m_forms = Variant();
    m_charts = Variant();
    m_office.stop();
    QCOMPARE(officeProcessesListening(m_office.setup.options.pipeName), 0);
}

void TestLoDrawings::shapesInShapeOrder() {
    const Variant shapes = formsSheet().get("Shapes");
    QStringList names;
    // Collections are indexed from 1 up to Count, as in Excel.
    for (int k = 1; k <= shapes.get("Count").toInt(); ++k)
        names << shapes.call("Item", {k}).get("Name").toString();
    // Drawing objects and controls in the order they were placed; the comment is no shape.
    QCOMPARE(names, QStringList({"Rechteck 1", "Oval 2", "Linie 3", "Text 4", "Schaltfläche 1",
                                 "Kontrollkästchen 2", "Liste 3", "Dropdown 4", "Drehfeld 5",
                                 "Bezeichnung 6", "Option 7", "Gruppe 8"}));
    // The comment is counted in Comments instead, which is why Shapes holds 12 entries.
    QCOMPARE(formsSheet().get("Comments").get("Count").toInt(), 1);
    // Looking up by name and by position 2 must reach the same shape, compared here by its Top.
    QCOMPARE(shapes.call("Item", {"Oval 2"}).get("Top").toDouble(),
             shapes.call("Item", {2}).get("Top").toDouble());
    QVERIFY_THROWS_EXCEPTION(excel::AutomationError, shapes.call("Item", {"Gibt es nicht"}));
    // Index 13 is one past the 12 shapes, so it raises just as an unknown name does.
    QVERIFY_THROWS_EXCEPTION(excel::AutomationError, shapes.call("Item", {13}));
    // Calling Shapes with an argument acts as Shapes.Item.
    QCOMPARE(formsSheet().call("Shapes", {1}).get("Name").toString(), QStringLiteral("Rechteck 1"));
}

// Expected positions and sizes are in points; the Bruchteile sheet holds objects placed at
// fractions of a point.
void TestLoDrawings::shapeGeometry_data() {
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::newRow("fractional left") << "Tabelle1"
                                     << "Rechteck 1" << 48.75 << 100.0 << 100.0 << 50.0;
    QTest::newRow("line") << "Tabelle1"
                          << "Linie 3" << 60.0 << 180.0 << 40.0 << 30.0;
    QTest::newRow("control") << "Tabelle1"
                             << "Drehfeld 5" << 400.0 << 100.0 << 20.0 << 40.0;
    // Horizontal numbers depend on the column widths, which the engine measures with the font
    // it finds for Arial: only a metric-compatible one gives them back.
    QTest::newRow("fractional shape") << "Bruchteile"
                                      << "Rechteck 9" << 12.5 << 13.5 << 48.75 << 20.25;
    QTest::newRow("fractional control") << "Bruchteile"
                                        << "Knopf 9" << 150.25 << 40.75 << 60.5 << 18.75;
}

void TestLoDrawings::shapeGeometry() {
    QFETCH(QString, sheetName);
    QFETCH(QString, name);
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(double, width);
    QFETCH(double, height);
    // Shapes are found by name on the sheet that the row gives.
    const Variant shape = sheet(m_forms, sheetName).get("Shapes").call("Item", {name});
    // Points from 1/100 mm; the .xls anchors move a shape by a fraction of a point.
    const auto near = [](double actual, double expected) { return qAbs(actual - expected) < 0.5; };
    // The failure message shows the value actually read.
    QVERIFY2(near(shape.get("Left").toDouble(), left), qPrintable(shape.get("Left").toString()));
    QVERIFY2(near(shape.get("Top").toDouble(), top), qPrintable(shape.get("Top").toString()));
    QVERIFY2(near(shape.get("Width").toDouble(), width), qPrintable(shape.get("Width").toString()));
    QVERIFY2(near(shape.get("Height").toDouble(), height),
             qPrintable(shape.get("Height").toString()));
}

// Counts on Tabelle1: Shapes and DrawingObjects both list all 12 objects, each collection for a
// placed type finds its one object, and the types with nothing placed give 0.
void TestLoDrawings::collectionCounts_data() {
    QTest::addColumn<QString>("collection");
    QTest::addColumn<int>("count");
    QTest::newRow("Shapes") << "Shapes" << 12;
    QTest::newRow("DrawingObjects") << "DrawingObjects" << 12;
    QTest::newRow("Buttons") << "Buttons" << 1;
    QTest::newRow("CheckBoxes") << "CheckBoxes" << 1;
    QTest::newRow("DropDowns") << "DropDowns" << 1;
    QTest::newRow("ListBoxes") << "ListBoxes" << 1;
    QTest::newRow("Spinners") << "Spinners" << 1;
    QTest::newRow("Labels") << "Labels" << 1;
    // TextBoxes counts the drawing text box Text 4, which formControls reads as a text box with
    // the caption Hallo.
    QTest::newRow("TextBoxes: the drawing text box") << "TextBoxes" << 1;
    QTest::newRow("OptionButtons") << "OptionButtons" << 1;
    QTest::newRow("GroupBoxes") << "GroupBoxes" << 1;
    QTest::newRow("Rectangles") << "Rectangles" << 1;
    QTest::newRow("Ovals") << "Ovals" << 1;
    QTest::newRow("Lines") << "Lines" << 1;
    QTest::newRow("Arcs") << "Arcs" << 0;
    QTest::newRow("Drawings") << "Drawings" << 0;
    QTest::newRow("Pictures") << "Pictures" << 0;
    QTest::newRow("GroupObjects") << "GroupObjects" << 0;
    // ChartObjects is 0 here, while the Daten sheet of the chart workbook holds one.
    QTest::newRow("ChartObjects") << "ChartObjects" << 0;
    QTest::newRow("OLEObjects: controls are none") << "OLEObjects" << 0;
}

// Each collection is also read on the empty sheet Leer, where every count must be 0.
void TestLoDrawings::collectionCounts() {
    QFETCH(QString, collection);
    QFETCH(int, count);
    QCOMPARE(formsSheet().get(collection).get("Count").toInt(), count);
    QCOMPARE(sheet(m_forms, QStringLiteral("Leer")).get(collection).get("Count").toInt(), 0);
}

// bottomRight is the cell under the control's bottom-right corner.
void TestLoDrawings::formControls_data() {
    QTest::addColumn<QString>("collection");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("onAction");
    QTest::addColumn<QString>("bottomRight");
    // Columns are 64 points wide, rows 12.75 points high.
    QTest::newRow("button") << "Buttons"
                            << "Schaltfläche 1"
                            << "Start"
                            << "Modul1.Start"
                            << "$E$4";
    QTest::newRow("check box") << "CheckBoxes"
                               << "Kontrollkästchen 2"
                               << "Haken"
                               << ""
                               << "$F$4";
    QTest::newRow("list box") << "ListBoxes"
                              << "Liste 3"
                              << ""
                              << ""
                              << "$F$8";
    QTest::newRow("drop-down") << "DropDowns"
                               << "Dropdown 4"
                               << ""
                               << ""
                               << "$H$7";
    // Worked example: Drehfeld 5 spans left 400 to 420 and top 100 to 140; 420/64 = 6.56 falls in
    // the seventh column, G, and 140/12.75 = 10.98 falls in row 11, giving $G$11.
    QTest::newRow("spinner") << "Spinners"
                             << "Drehfeld 5"
                             << ""
                             << "Modul1.Zählen"
                             << "$G$11";
    QTest::newRow("label") << "Labels"
                           << "Bezeichnung 6"
                           << "Beschriftung"
                           << ""
                           << "$I$14";
    QTest::newRow("text box") << "TextBoxes"
                              << "Text 4"
                              << "Hallo"
                              << ""
                              << "$C$17";
    QTest::newRow("option button") << "OptionButtons"
                                   << "Option 7"
                                   << "Eins"
                                   << ""
                                   << "$B$20";
    QTest::newRow("group box") << "GroupBoxes"
                               << "Gruppe 8"
                               << "Rahmen"
                               << ""
                               << "$C$23";
}

void TestLoDrawings::formControls() {
    QFETCH(QString, collection);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, onAction);
    QFETCH(QString, bottomRight);
    // Item 1 is the only entry, since collectionCounts expects one control in each of these
    // collections.
    const Variant control = formsSheet().get(collection).call("Item", {1});
    QCOMPARE(control.get("Name").toString(), name);
    // Controls with no caption or macro must give empty strings rather than raise.
    QCOMPARE(control.get("Caption").toString(), caption);
    QCOMPARE(control.get("OnAction").toString(), onAction);
    const Variant cell = control.get("BottomRightCell");
    QCOMPARE(cell.get("Address").toString(), bottomRight);
    // The cell must also lie on the control's own sheet.
    QCOMPARE(cell.get("Worksheet").get("Name").toString(), QStringLiteral("Tabelle1"));
}

// Passes as long as no call raises: the sheet is activated, each shape is selected in turn, and
// then the button is selected through its own collection.
void TestLoDrawings::selectShapes() {
    formsSheet().call("Activate");
    const Variant shapes = formsSheet().get("Shapes");
    for (int k = 1; k <= shapes.get("Count").toInt(); ++k)
        shapes.call("Item", {k}).call("Select");
    formsSheet().get("Buttons").call("Item", {1}).call("Select");
}

void TestLoDrawings::chartSheetsAreCharts() {
    const Variant charts = m_charts.get("Charts");
    // 20 chart sheets stand beside 2 worksheets; Charts counts only the chart sheets, and its
    // first item is Umsatz.
    QCOMPARE(charts.get("Count").toInt(), 20);
    QCOMPARE(m_charts.get("Worksheets").get("Count").toInt(), 2);
    QCOMPARE(charts.call("Item", {1}).get("Name").toString(), QStringLiteral("Umsatz"));
    // The embedded chart is a chart object of its worksheet, not a chart of the workbook.
    const Variant data = sheet(m_charts, QStringLiteral("Daten"));
    QCOMPARE(data.get("ChartObjects").get("Count").toInt(), 1);
    QCOMPARE(data.get("Shapes").get("Count").toInt(), 1);
    // A chart sheet's own chart is the sheet, not a shape on it; it has no cells.
    const Variant chart = sheet(m_charts, QStringLiteral("Umsatz"));
    QCOMPARE(chart.get("Shapes").get("Count").toInt(), 0);
    QCOMPARE(chart.get("ChartObjects").get("Count").toInt(), 0);
    // 51 is the clustered-column value, the same value that chartTypes expects for Umsatz.
    QCOMPARE(chart.get("ChartType").toInt(), 51);
    // Cell and control properties of a chart sheet raise instead of returning empty objects.
    QVERIFY_THROWS_EXCEPTION(excel::AutomationError, chart.get("UsedRange"));
    QVERIFY_THROWS_EXCEPTION(excel::AutomationError, chart.get("Cells"));
    QVERIFY_THROWS_EXCEPTION(excel::AutomationError, chart.get("Buttons"));
}

void TestLoDrawings::chartWithTitle() {
    // The workbook's first chart is the chart sheet Umsatz, whose Parent is the workbook itself.
    const Variant chart = m_charts.get("Charts").call("Item", {1});
    QCOMPARE(chart.get("Name").toString(), QStringLiteral("Umsatz"));
    QCOMPARE(chart.get("Parent").get("Name").toString(), QStringLiteral("Diagramme.xls"));
    QCOMPARE(chart.get("HasTitle").toBool(), true);
    QCOMPARE(chart.get("ChartTitle").get("Characters").get("Text").toString(),
             QStringLiteral("Umsatz"));
    chart.get("CodeName").toString(); // WriteExcel writes no code names; it must not raise
    const Variant series = chart.get("SeriesCollection");
    QCOMPARE(series.get("Count").toInt(), 2);
    // The first series is named by a cell, the second by a text.
    QCOMPARE(series.call("Item", {1}).get("Formula").toString(),
             QStringLiteral("=SERIES(Daten!$B$1,Daten!$A$2:$A$4,Daten!$B$2:$B$4,1)"));
    QCOMPARE(series.call("Item", {2}).get("Formula").toString(),
             QStringLiteral("=SERIES(\"Zwei\",Daten!$A$2:$A$4,Daten!$C$2:$C$4,2)"));
    // Item 3 lies past the two series and raises.
    QVERIFY_THROWS_EXCEPTION(excel::AutomationError, series.call("Item", {3}));
}

// A line chart with no title: HasTitle is false, ChartTitle raises, and the series formula leaves
// the name argument empty.
void TestLoDrawings::chartWithoutTitle() {
    const Variant chart = sheet(m_charts, QStringLiteral("Ohne Titel"));
    QCOMPARE(chart.get("HasTitle").toBool(), false);
    QVERIFY_THROWS_EXCEPTION(excel::AutomationError, chart.get("ChartTitle"));
    QCOMPARE(chart.get("SeriesCollection").call("Item", {1}).get("Formula").toString(),
             QStringLiteral("=SERIES(,Daten!$A$2:$A$4,Daten!$B$2:$B$4,1)"));
}

// Each row lists every SERIES formula of one chart in plot order; an empty argument means no name
// or no categories.
void TestLoDrawings::seriesFormulas_data() {
    QTest::addColumn<QString>("chart");
    QTest::addColumn<QStringList>("formulas");
    QTest::newRow("quoted sheet, no categories")
        << "Torte" << QStringList{"=SERIES(,,'Meine Daten'!$A$1:$A$3,1)"};
    // An XY chart's x values appear as the categories argument.
    QTest::newRow("x values as categories")
        << "Punkte" << QStringList{"=SERIES(,Daten!$B$2:$B$4,Daten!$C$2:$C$4,1)"};
    QTest::newRow("three series in plot order")
        << "Kurs"
        << QStringList{"=SERIES(,,Daten!$B$2:$B$4,1)", "=SERIES(,,Daten!$C$2:$C$4,2)",
                       "=SERIES(,,Daten!$B$2:$B$4,3)"};
}

void TestLoDrawings::seriesFormulas() {
    QFETCH(QString, chart);
    QFETCH(QStringList, formulas);
    const Variant series = sheet(m_charts, chart).get("SeriesCollection");
    QStringList actual;
    // Reads all series from 1 to Count, so the comparison checks count and order as well as text.
    for (int j = 1; j <= series.get("Count").toInt(); ++j)
        actual << series.call("Item", {j}).get("Formula").toString();
    QCOMPARE(actual, formulas);
}

// The expected ChartType value for each chart sheet, named by its row; negative values compare as
// plain ints.
void TestLoDrawings::chartTypes_data() {
    QTest::addColumn<QString>("chart");
    QTest::addColumn<int>("type");
    QTest::newRow("clustered column") << "Umsatz" << 51;
    QTest::newRow("stacked column") << "Säulen gestapelt" << 52;
    QTest::newRow("100% column") << "Säulen 100" << 53;
    QTest::newRow("bar") << "Balken" << 57;
    QTest::newRow("stacked bar") << "Balken gestapelt" << 58;
    QTest::newRow("100% bar") << "Balken 100" << 59;
    // WriteExcel's lines have automatic markers, as Excel's default line chart.
    QTest::newRow("line with markers") << "Ohne Titel" << 65;
    QTest::newRow("stacked line with markers") << "Linie gestapelt" << 66;
    QTest::newRow("100% line with markers") << "Linie 100" << 67;
    QTest::newRow("area") << "Fläche" << 1;
    QTest::newRow("stacked area") << "Fläche gestapelt" << 76;
    QTest::newRow("100% area") << "Fläche 100" << 77;
    QTest::newRow("pie") << "Torte" << 5;
    QTest::newRow("doughnut") << "Ring" << -4120;
    QTest::newRow("XY scatter, markers only") << "Punkte" << -4169;
    QTest::newRow("radar with markers") << "Netz" << 81;
    QTest::newRow("3D clustered column") << "Säulen 3D" << 54;
    QTest::newRow("3D pie") << "Torte 3D" << -4102;
    QTest::newRow("3D line") << "Linie 3D" << -4101;
    // LibreOffice loads WriteExcel's stock chart as lines that show neither line nor marker.
    QTest::newRow("stock as LibreOffice sees it") << "Kurs" << 4;
}

void TestLoDrawings::chartTypes() {
    QFETCH(QString, chart);
    QFETCH(int, type);
    // Each chart here is looked up through Sheets, since each one is a chart sheet.
    QCOMPARE(sheet(m_charts, chart).get("ChartType").toInt(), type);
}

// The 96 dpi worked through: 72 points, one inch, give 96 pixels and 36 points give 48; X is asked
// of the pane and Y of the window.
void TestLoDrawings::windowWithoutDisplay() {
    // The engine runs headless here: a window without screen falls back to 96 dpi from 0.
    const Variant window = m_office.app.get("ActiveWindow");
    // ActiveWindow must be an object and not Nothing, even with no display.
    QVERIFY(window.isObject() && !window.isNothing());
    const Variant pane = window.get("ActivePane");
    QCOMPARE(pane.call("PointsToScreenPixelsX", {72.0}).toInt(), 96);
    QCOMPARE(window.call("PointsToScreenPixelsY", {36.0}).toInt(), 48);
    // Visible must read back as it was set, and is then put back to false for the rest of the run.
    m_office.app.put("Visible", true);
    QCOMPARE(m_office.app.get("Visible").toBool(), true);
    m_office.app.put("Visible", false);
}

// Runs the private slots in declaration order, initTestCase first and cleanupTestCase last,
// without a GUI application.
QTEST_GUILESS_MAIN(TestLoDrawings)
#include "tst_lodrawings.moc"
