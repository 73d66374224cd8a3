// The lists that opening a workbook fills, on the LibreOffice engine through the window: chart
// sheets (written by Spreadsheet::WriteExcel, as LibreOffice writes none), shapes at fractional
// positions and the form controls of a sheet with a macro; "Parse Formeln" hands a series
// formula to the parser window.
#include "AnalyzeFrm.h"
#include "ChartsList.h"
#include "EngineWindow.h"
#include "Fixtures.h"
#include "ParserForm.h"
#include "ReportListView.h"

#include <QAction>
#include <QTableWidget>
#include <QtTest>

namespace {

// Two workbooks for the fixture builder. In Diagramme.xls the sheet Daten carries one embedded
// line chart and is followed by two chart sheets; Umsatz names its first series through a cell and
// its second through a literal. Formulare.xls has one sheet of shapes at fractional points and one
// sheet of form controls. Two of those controls are tied to subs of Modul1.
const QByteArray kSpec = R"({"workbooks": [
 {"file": "Diagramme.xls", "builder": "writeexcel", "sheets": [
   {"name": "Daten", "cells": {"A1": "Name", "B1": "Wert", "A2": "a", "A3": "b", "A4": "c",
                               "B2": 1, "B3": 2, "B4": 3, "C2": 4, "C3": 5, "C4": 6},
    "charts": [{"cell": "E2", "type": "line", "series": [{"values": "=Daten!$B$2:$B$4"}]}]},
   {"name": "Umsatz", "kind": "chart", "type": "column", "title": "Umsatz",
    "series": [{"name": "Wert", "name_formula": "=Daten!$B$1",
                "categories": "=Daten!$A$2:$A$4", "values": "=Daten!$B$2:$B$4"},
               {"name": "Zwei", "categories": "=Daten!$A$2:$A$4", "values": "=Daten!$C$2:$C$4"}]},
   {"name": "Ohne Titel", "kind": "chart", "type": "line",
    "series": [{"categories": "=Daten!$A$2:$A$4", "values": "=Daten!$B$2:$B$4"}]}]},
 {"file": "Formulare.xls", "sheets": [
   {"name": "Formen", "cells": {"A1": 1},
    "shapes": [{"type": "rectangle", "name": "Rechteck 1",
                "x": 48.9, "y": 100.1, "width": 100.1, "height": 49.9},
               {"type": "ellipse", "name": "Oval 2",
                "x": 10.9, "y": 180.1, "width": 39.9, "height": 30.1}]},
   {"name": "Steuer", "cells": {"A1": 1},
    "controls": [
     {"type": "button", "name": "Schaltfläche 1", "label": "Start", "macro": "Modul1.Start",
      "x": 200, "y": 20, "width": 80, "height": 25},
     {"type": "checkbox", "name": "Kontrollkästchen 2", "label": "Haken",
      "x": 300, "y": 20, "width": 80, "height": 25},
     {"type": "listbox", "name": "Liste 3", "items": ["a", "b"],
      "x": 300, "y": 60, "width": 80, "height": 40},
     {"type": "dropdown", "name": "Dropdown 4", "items": ["a", "b"],
      "x": 400, "y": 60, "width": 80, "height": 20},
     {"type": "spinner", "name": "Drehfeld 5", "macro": "Modul1.Zählen",
      "x": 400, "y": 100, "width": 20, "height": 40},
     {"type": "label", "name": "Bezeichnung 6", "label": "Beschriftung",
      "x": 448.9, "y": 150.1, "width": 80, "height": 20}]}],
  "vba": {"modules": {"Modul1": "Sub Start()\n    MsgBox \"x\"\nEnd Sub\n\nSub Zählen()\nEnd Sub\n"}}}
]})";

// The two series of Umsatz joined by " ; ". The cell-named series keeps its reference Daten!$B$1
// and the literal name is quoted. The last argument is the plot order, 1 then 2.
const QString kUmsatzFormeln =
    QStringLiteral("=SERIES(Daten!$B$1,Daten!$A$2:$A$4,Daten!$B$2:$B$4,1) ; "
                   "=SERIES(\"Zwei\",Daten!$A$2:$A$4,Daten!$C$2:$C$4,2)");
// The series has no name, so the first argument of SERIES stays empty.
const QString kOhneTitelFormel = QStringLiteral("=SERIES(,Daten!$A$2:$A$4,Daten!$B$2:$B$4,1)");

// Collects the texts of every row of the ReportListView with that object name, in list order, so a
// whole list can be compared at once.
QList<QStringList> rowsOf(const TAnalyzeForm& form, const char* viewName) {
    const ReportList& list = form.findChild<ReportListView*>(viewName)->list();
    QList<QStringList> rows;
    for (int row = 0; row < list.rows(); ++row)
        rows << list.rowTexts(row);
    return rows;
}

// Type, subtype and value of each row of the parser window's grid.
QList<QStringList> tokenRows(const TFrmParser& parser) {
    // Column 0 is skipped; columns 1 to 3 give type, subtype and value. A cell without an item
    // counts as an empty string, so every row has three entries.
    QList<QStringList> rows;
    const QTableWidget* grid = parser.grid();
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 1; c <= 3; ++c)
            row << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        rows << row;
    }
    return rows;
}

} // namespace

// QtTest runs the slots in declaration order, and the workbook each test opens stays loaded for
// the next one. parseSeriesFormula reads the charts list that chartSheets filled, and controls
// reads the list that shapes filled.
class TestE2eLists : public QObject {
    Q_OBJECT

private:
    // Holds the built workbooks. The directory is removed with the test object.
    QTemporaryDir m_files;
    std::unique_ptr<e2e::EngineWindow> m_window;
    // The parser window that "Parse Formeln" fills. initTestCase hands the form a pointer to it.
    TFrmParser m_parser;

    TAnalyzeForm& form() { return m_window->form(); }
    // An empty string from openThroughMenu means the open succeeded. A yellow lamp is the state
    // after an open, before any show.
    void open(const char* file) {
        QCOMPARE(e2e::openThroughMenu(form(), m_files.filePath(QLatin1String(file))), QString());
        QCOMPARE(e2e::lamp(form()), QStringLiteral("YELLOW"));
    }

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(fixtures::buildWorkbooks(kSpec, m_files.path(), &error), qPrintable(error));
        // The screen-based tests pass true and require a DISPLAY. This one passes false and does
        // not check for a display.
        m_window = std::make_unique<e2e::EngineWindow>(false);
        QVERIFY2(m_window->start(&error), qPrintable(error));
        // Registers the parser window so that the "Parse Formeln" action fills m_parser.
        form().setParserForm(&m_parser);
    }

    // After a failed start there is no window to close.
    void cleanupTestCase() {
        if (m_window)
            QVERIFY(m_window->close());
    }

    // Chart sheets only, the embedded chart left out; a chart without title is "Chart" and its
    // place; the series formulas as the spreadsheet writes them.
    void chartSheets() {
        // Must run before parseSeriesFormula, which works on this workbook's charts list.
        open("Diagramme.xls");
        // Columns run empty, title, chart type, sheet name, formulas. The untitled line chart on
        // the second chart sheet becomes "Chart2". The type "column" is listed as ColumnClustered
        // and "line" as LineMarkers.
        const QList<QStringList> expected{
            {"", "Umsatz", "ColumnClustered", "Umsatz", kUmsatzFormeln},
            {"", "Chart2", "LineMarkers", "Ohne Titel", kOhneTitelFormel},
        };
        QCOMPARE(rowsOf(form(), "ListViewCharts"), expected);
        // Two, because the embedded chart on Daten is not counted.
        QVERIFY(e2e::protocolLines(form()).contains("- Anzahl Charts im Workbook: 2"));
    }

    // "Parse Formeln" on a chart's row: the parser window shows the tokens of its series
    // formulas; a chart's several formulas arrive joined as the list shows them.
    void parseSeriesFormula_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QList<QStringList>>("firstTokens");
        QTest::addColumn<int>("seriesCalls");
        // The row each comma between arguments produces: type Argument, no subtype, value ",".
        const QStringList separator{"Argument", "", ","};
        // The full token list of kOhneTitelFormel. The empty name puts the first separator right
        // after the Start token, and the formula closes with a Stop token.
        QTest::newRow("one series") << "Chart2"
                                    << QList<QStringList>{{"Function", "Start", "SERIES"},
                                                          separator,
                                                          {"Operand", "Range", "Daten!$A$2:$A$4"},
                                                          separator,
                                                          {"Operand", "Range", "Daten!$B$2:$B$4"},
                                                          separator,
                                                          {"Operand", "Number", "1"},
                                                          {"Function", "Stop", ""}}
                                    << 1;
        // Only the first four tokens are given. The name reference Daten!$B$1 comes before the
        // first separator, and the two joined formulas give two SERIES starts.
        QTest::newRow("two series") << "Umsatz"
                                    << QList<QStringList>{{"Function", "Start", "SERIES"},
                                                          {"Operand", "Range", "Daten!$B$1"},
                                                          separator,
                                                          {"Operand", "Range", "Daten!$A$2:$A$4"}}
                                    << 2;
    }

    void parseSeriesFormula() {
        QFETCH(QString, title);
        QFETCH(QList<QStringList>, firstTokens);
        QFETCH(int, seriesCalls);
        auto* view = form().findChild<ReportListView*>("ListViewCharts");
        // Finds the row by title, so "Chart2" matches the generated title of the untitled chart.
        const int row = e2e::rowWith(form(), "ListViewCharts", ChartsCol::ChartTitel, title);
        QVERIFY(row >= 0);
        // The action works on the current row of the charts list.
        view->setCurrentIndex(view->model()->index(row, 0));
        form().findChild<QAction*>("menuItemParseFormelnByCharts")->trigger();
        QVERIFY(m_parser.isVisible());
        const QList<QStringList> tokens = tokenRows(m_parser);
        // Compares only the leading tokens given by the data row.
        QCOMPARE(tokens.mid(0, firstTokens.size()), firstTokens);
        // One Start token per SERIES call in the joined text.
        QCOMPARE(tokens.count({"Function", "Start", "SERIES"}), seriesCalls);
        // The Stop token of the last formula ends the grid.
        QCOMPARE(tokens.last(), (QStringList{"Function", "Stop", ""}));
        // Hidden so that the next data row's visibility check shows that its own trigger opened
        // the window.
        m_parser.hide();
    }

    // Every shape of every sheet, form controls included, in whole points.
    void shapes() {
        // Must run before controls, which reads this workbook's lists.
        open("Formulare.xls");
        // Positions are rounded to whole points. For example 48.9 becomes 49, 49.9 becomes 50 and
        // 448.9 becomes 449. The controls of Steuer appear here as shapes too.
        const QList<QStringList> expected{
            {"Rechteck 1", "Formen", "49", "100", "100", "50"},
            {"Oval 2", "Formen", "11", "180", "40", "30"},
            {"Schaltfläche 1", "Steuer", "200", "20", "80", "25"},
            {"Kontrollkästchen 2", "Steuer", "300", "20", "80", "25"},
            {"Liste 3", "Steuer", "300", "60", "80", "40"},
            {"Dropdown 4", "Steuer", "400", "60", "80", "20"},
            {"Drehfeld 5", "Steuer", "400", "100", "20", "40"},
            {"Bezeichnung 6", "Steuer", "449", "150", "80", "20"},
        };
        QCOMPARE(rowsOf(form(), "ListViewShapes"), expected);
    }

    // Kind by kind; captions of buttons and check boxes only; the macros; the cell under the
    // bottom-right corner (columns 64 points wide, rows 12.75 points high).
    void controls() {
        // The cell is found from the bottom-right corner. For the button, x+width = 280, and
        // 280/64 = 4.4 gives column E; y+height = 45, and 45/12.75 = 3.5 gives row 4. The label
        // reaches 528.9/64 = 8.3, giving column I, and 170.1/12.75 = 13.3, giving row 14. ListBox
        // follows DropDown here, unlike the order of the spec.
        const QList<QStringList> expected{
            {"Steuer", "$E$4:$E$4", "Button", "Start", "Modul1.Start", "200", "20", "80", "25"},
            {"Steuer", "$F$4:$F$4", "CheckBox", "Haken", "", "300", "20", "80", "25"},
            {"Steuer", "$H$7:$H$7", "DropDown", "", "", "400", "60", "80", "20"},
            {"Steuer", "$F$8:$F$8", "ListBox", "", "", "300", "60", "80", "40"},
            {"Steuer", "$G$11:$G$11", "Spinner", "", "Modul1.Zählen", "400", "100", "20", "40"},
            {"Steuer", "$I$14:$I$14", "Label", "", "", "449", "150", "80", "20"},
        };
        // Reads Formulare.xls, still loaded from shapes.
        QCOMPARE(rowsOf(form(), "ListViewControls"), expected);
    }
};

// Creates the application object and runs the private slots of TestE2eLists in order.
QTEST_MAIN(TestE2eLists)
#include "tst_e2e_lists.moc"
