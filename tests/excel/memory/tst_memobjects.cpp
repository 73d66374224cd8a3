// What the objects of a described workbook answer, and how writes change them.
#include "AutomationError.h"
#include "MemberPath.h"
#include "MemoryEngine.h"

#include <QtTest>

using excel::AutomationError;
using excel::Variant;
using memengine::MemoryEngine;

namespace {

const char* kPath = "/daten/Mappe.xls";

// fixtures/objects.json: column B is 100 points wide, row 3 is 30 points high; the rest have the
// standard sizes (48 and 12.75 points).
QByteArray fixture() {
    QFile file(QStringLiteral(MEMENGINE_FIXTURES "/objects.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture objects.json missing");
    return file.readAll();
}

struct Fixture {
    Fixture() {
        engine.addFile(kPath, fixture());
        app = engine.application();
        workbook = app.get("Workbooks").call("Open", {kPath});
    }
    Variant sheet(const char* name) const { return workbook.get("Sheets").call("Item", {name}); }

    MemoryEngine engine;
    Variant app;
    Variant workbook;
};

} // namespace

class TestMemObjects : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Asked of the opened workbook; "raises" when the member must fail.
    void answers_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        auto row = [](const char* path, const char* expected) {
            QTest::newRow(path) << QString::fromUtf8(path) << QString::fromUtf8(expected);
        };
        // workbook and its collections
        row("Name", "\"Mappe.xls\"");
        row("FullName", "\"/daten/Mappe.xls\"");
        row("Sheets.Count", "6");
        row("Sheets.Item(4).Name", "\"Diagramm1\"");
        row("Sheets.Item(\"Dialog1\").Name", "\"Dialog1\"");
        row("Sheets.Item(\"tabelle1\").Name", "\"Tabelle1\"");
        row("Sheets.Item(7)", "raises");
        row("Sheets.Item(0)", "raises");
        row("Worksheets.Count", "3");
        row("Charts.Count", "2");
        row("Charts.Item(2).Name", "\"Diagramm2\"");
        row("DialogSheets.Count", "1");
        row("Names.Count", "5");
        row("CustomViews.Count", "2");
        row("Windows.Count", "1");
        row("Modules.Count", "0");
        row("PublishObjects.Count", "0");
        row("ActiveSheet.Name", "\"Tabelle1\"");
        // sheets
        row("Sheets.Item(1).CodeName", "\"Tabelle1\"");
        row("Sheets.Item(2).CodeName", "\"Tabelle2\"");
        row("Sheets.Item(1).Visible", "-1");
        row("Sheets.Item(2).Visible", "0");
        row("Sheets.Item(3).Visible", "2");
        row("Sheets.Item(1).ProtectContents", "True");
        row("Sheets.Item(2).ProtectContents", "False");
        row("Sheets.Item(1).Parent.Name", "\"Mappe.xls\"");
        row("Sheets.Item(1).Nonsense", "raises");
        // used range and cells
        row("Sheets.Item(1).UsedRange.Row", "2");
        row("Sheets.Item(1).UsedRange.Rows.Count", "4");
        row("Sheets.Item(1).UsedRange.Column", "2");
        row("Sheets.Item(1).UsedRange.Columns.Count", "3");
        row("Sheets.Item(1).UsedRange.Address", "\"$B$2:$D$5\"");
        row("Sheets.Item(1).UsedRange.Count", "12");
        row("Sheets.Item(2).UsedRange.Address", "\"$A$1\"");
        row("Sheets.Item(4).UsedRange", "raises");
        row("Sheets.Item(6).UsedRange", "raises");
        row("Sheets.Item(1).Cells.Item(2, 2).Value", "12");
        row("Sheets.Item(1).Cells.Item(2, 2).Formula", "\"12\"");
        row("Sheets.Item(1).Cells.Item(2, 2).Text", "\"12\"");
        row("Sheets.Item(1).Cells.Item(2, 2).Address", "\"$B$2\"");
        row("Sheets.Item(1).Cells.Rows.Count", "65536");
        row("Sheets.Item(1).Cells.Columns.Count", "256");
        row("Sheets.Item(1).Cells.Address", "\"$1:$65536\"");
        row("Sheets.Item(1).Range(\"C2\").Formula", "\"Text\"");
        row("Sheets.Item(1).Range(\"D2\").Formula", "\"TRUE\"");
        row("Sheets.Item(1).Range(\"D2\").Value", "True");
        row("Sheets.Item(1).Range(\"B3\").Value", "1.5");
        row("Sheets.Item(1).Range(\"B3\").Formula", "\"1.5\"");
        row("Sheets.Item(1).Range(\"B3\").NumberFormat", "\"0.00\"");
        row("Sheets.Item(1).Range(\"C3\").Formula", "\"=1/0\"");
        row("Sheets.Item(1).Range(\"C3\").Value", "Error(2007)");
        row("Sheets.Item(1).Range(\"C3\").Text", "\"#DIV/0!\"");
        row("Sheets.Item(1).Range(\"D5\").Value", "13.5");
        row("Sheets.Item(1).Range(\"D5\").Text", "\"13,50\"");
        row("Sheets.Item(1).Range(\"A1\").Formula", "\"\"");
        row("Sheets.Item(1).Range(\"A1\").Value", "Empty");
        row("Sheets.Item(1).Range(\"A1\").NumberFormat", "\"General\"");
        row("Sheets.Item(1).Range(\"B2:D5\").Text", "Null");
        row("Sheets.Item(1).Range(\"B3\").Validation.Type", "1");
        row("Sheets.Item(1).Range(\"B3\").Validation.Formula1", "\"1\"");
        row("Sheets.Item(1).Range(\"B3\").Validation.Formula2", "\"10\"");
        row("Sheets.Item(1).Range(\"C4\").Validation.Type", "3");
        row("Sheets.Item(1).Range(\"C4\").Validation.Formula2", "\"\"");
        row("Sheets.Item(1).Range(\"A1\").Validation.Type", "raises");
        row("Sheets.Item(1).Range(\"B2\").Worksheet.Name", "\"Tabelle1\"");
        row("Sheets.Item(1).Range(\"$B$2:$D$5\").Left", "48");
        row("Sheets.Item(1).Range(\"$B$2:$D$5\").Top", "12.75");
        row("Sheets.Item(1).Range(\"$B$2:$D$5\").Width", "196");
        row("Sheets.Item(1).Range(\"$B$2:$D$5\").Height", "68.25");
        row("Sheets.Item(1).Range(\"B2\", \"D5\").Address", "\"$B$2:$D$5\"");
        row("Sheets.Item(1).Range(\"B2:D5\").Item(2, 3).Address", "\"$D$3\"");
        row("Sheets.Item(1).Range(\"B2:D5\").Item(5, 1).Address", "\"$B$6\"");
        row("Sheets.Item(1).Range(\"B2:D5\").Item(4).Address", "\"$B$3\"");
        row("Sheets.Item(1).Range(\"B2:D5\").Rows.Item(2).Address", "\"$B$3:$D$3\"");
        row("Sheets.Item(1).Range(\"IW1\")", "raises");
        row("Sheets.Item(1).Range(\"A65537\")", "raises");
        row("Sheets.Item(1).Range(\"Preis\")", "raises");
        // names
        row("Names.Item(1).Name", "\"Preis\"");
        row("Names.Item(\"Block\").Name", "\"Block\"");
        row("Names.Item(1).MacroType", "-4142");
        row("Names.Item(1).RefersToRange.Address", "\"$B$2\"");
        row("Names.Item(1).RefersToRange.Worksheet.Name", "\"Tabelle1\"");
        row("Names.Item(2).RefersToRange.Rows.Count", "4");
        row("Names.Item(3).Value", "\"=5\"");
        row("Names.Item(3).RefersToRange", "raises");
        row("Names.Item(4).Value", "\"=#REF!\"");
        row("Names.Item(4).RefersToRange", "raises");
        row("Names.Item(5).MacroType", "2");
        row("Names.Item(5).RefersToRange", "raises");
        // chart sheets
        row("Charts.Item(1).ChartType", "4");
        row("Charts.Item(1).HasTitle", "True");
        row("Charts.Item(1).ChartTitle.Characters.Text", "\"Umsatz\"");
        row("Charts.Item(1).CodeName", "\"Diagramm1\"");
        row("Charts.Item(1).Parent.Name", "\"Mappe.xls\"");
        row("Charts.Item(1).SeriesCollection.Count", "2");
        row("Charts.Item(1).SeriesCollection.Item(2).Formula",
            "\"=SERIES(,,Tabelle1!$C$2:$C$5,2)\"");
        row("Charts.Item(2).ChartType", "51");
        row("Charts.Item(2).HasTitle", "False");
        row("Charts.Item(2).ChartTitle", "raises");
        row("Charts.Item(2).SeriesCollection.Count", "0");
        row("Charts.Item(1).Shapes.Count", "0");
        row("Charts.Item(1).OLEObjects.Count", "0");
        row("Charts.Item(1).Comments", "raises");
        row("Charts.Item(1).Cells", "raises");
        row("Charts.Item(1).Hyperlinks", "raises");
        // shapes, form controls and counted collections
        row("Sheets.Item(1).Shapes.Count", "3");
        row("Sheets.Item(1).Shapes.Item(1).Left", "12.5");
        row("Sheets.Item(1).Shapes.Item(1).Top", "13.5");
        row("Sheets.Item(1).Shapes.Item(2).Name", "\"Schaltfläche 1\"");
        row("Sheets.Item(1).Shapes.Item(1).Caption", "raises");
        row("Sheets.Item(1).Buttons.Count", "1");
        row("Sheets.Item(1).Buttons.Item(1).Caption", "\"Los\"");
        row("Sheets.Item(1).Buttons.Item(1).OnAction", "\"Makro1\"");
        row("Sheets.Item(1).Buttons.Item(1).BottomRightCell.Address", "\"$B$2\"");
        row("Sheets.Item(1).CheckBoxes.Item(1).BottomRightCell.Address", "\"$C$5\"");
        row("Sheets.Item(1).CheckBoxes.Item(1).OnAction", "\"\"");
        row("Sheets.Item(1).DropDowns.Count", "0");
        row("Sheets.Item(1).Comments.Count", "2");
        row("Sheets.Item(1).Hyperlinks.Count", "1");
        row("Sheets.Item(1).Pictures.Count", "0");
        row("Sheets.Item(1).Pictures.Item(1)", "raises");
        row("Sheets.Item(1).QueryTables.Count", "0");
        row("Sheets.Item(6).Buttons.Count", "0");
        row("Sheets.Item(6).Comments", "raises");
        // VBA project
        row("VBProject.References.Count", "1");
        row("VBProject.References.Item(1).Guid", "\"{000204EF-0000-0000-C000-000000000046}\"");
        row("VBProject.References.Item(1).Major", "4");
        row("VBProject.VBComponents.Count", "3");
        row("VBProject.VBComponents.Item(3).Type", "100");
        row("VBProject.VBComponents.Item(1).CodeModule.CountOfLines", "6");
        row("VBProject.VBComponents.Item(1).CodeModule.CountOfDeclarationLines", "1");
        row("VBProject.VBComponents.Item(1).CodeModule.ProcStartLine(\"Los\", 0)", "2");
        row("VBProject.VBComponents.Item(1).CodeModule.ProcCountLines(\"Los\", 0)", "3");
        row("VBProject.VBComponents.Item(1).CodeModule.ProcStartLine(\"Wert\", 3)", "5");
        row("VBProject.VBComponents.Item(1).CodeModule.ProcStartLine(\"Wert\", 0)", "raises");
        row("VBProject.VBComponents.Item(1).CodeModule.Lines(3, 2)", "\"Sub Los()\r\nEnd Sub\"");
        row("VBProject.VBComponents.Item(2).Type", "1");
        row("VBProject.VBComponents.Item(2).CodeModule.CountOfLines", "2");
        row("VBProject.VBComponents.Item(2).CodeModule.Lines(1, 1)", "\"Sub A()\"");
    }
    void answers() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        Fixture f;
        if (expected == QLatin1String("raises")) {
            QVERIFY_THROWS_EXCEPTION(AutomationError, followPath(f.workbook, path));
            return;
        }
        QCOMPARE(memengine::renderValue(followPath(f.workbook, path)), expected);
    }

    // The grid follows the file's format, told by its name: Excel 97's for an .xls and a new
    // workbook, XFD1048576 for the later formats and an .ods. Cells beyond IV65536 cannot be
    // described for an .xls.
    void gridFollowsTheFileName_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        const char* const wideFiles[] = {"/daten/Mappe.xlsx", "/daten/MAPPE.XLSM",
                                         "/daten/Mappe.xlsb", "/daten/Mappe.ods"};
        for (const char* file : wideFiles) {
            const auto row = [file](const char* path, const char* expected) {
                QTest::addRow("%s %s", file, path) << file << path << expected;
            };
            row("Sheets.Item(1).Rows.Count", "1048576");
            row("Sheets.Item(1).Columns.Count", "16384");
            row("Sheets.Item(1).UsedRange.Address", "\"$AA$5:$XFD$1048576\"");
            row("Sheets.Item(1).Range(\"AA70000\").Formula", "\"=1+1\"");
        }
        const auto row = [](const char* file, const char* path, const char* expected) {
            QTest::addRow("%s %s", file, path) << file << path << expected;
        };
        row("/daten/Mappe.xlsx", "Sheets.Item(1).Cells.Address", "\"$1:$1048576\"");
        row("/daten/Mappe.xlsx", "Sheets.Item(1).Cells.Count", "raises");
        row("/daten/Mappe.xlsx", "Sheets.Item(1).Range(\"A1:A65536\").Address",
            "\"$A$1:$A$65536\"");
        row("/daten/Mappe.xlsx", "Sheets.Item(1).Range(\"A1:A1048576\").Address", "\"$A:$A\"");
        row("/daten/Mappe.xlsx", "Sheets.Item(1).Range(\"XFE1\")", "raises");
        row("/daten/Mappe.xlsx", "Sheets.Item(1).Range(\"A1048577\")", "raises");
        row("/daten/Mappe.xlsx", "Sheets.Item(1).Cells.Item(1048576, 16384).Address",
            "\"$XFD$1048576\"");
        row("/daten/Mappe.xlsx", "Sheets.Item(1).Cells.Item(1, 16385)", "raises");
        row("/daten/Mappe.xls", "Sheets.Item(1).Rows.Count", "65536");
        row("/daten/Mappe.xls", "Sheets.Item(1).Columns.Count", "256");
        row("/daten/Mappe.xls", "Sheets.Item(1).Cells.Count", "16777216");
        row("/daten/Mappe.xls", "Sheets.Item(1).Range(\"A1:A65536\").Address", "\"$A:$A\"");
        row("/daten/Mappe.xls", "Sheets.Item(1).Range(\"IW5\")", "raises");
        row("/daten/Mappe.xls", "Sheets.Item(1).Cells.Item(70000, 27)", "raises");
        row("/daten/Mappe", "Sheets.Item(1).Rows.Count", "65536");
        row("", "Sheets.Item(1).Columns.Count", "256"); // Workbooks.Add
    }
    void gridFollowsTheFileName() {
        QFETCH(QString, file);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        MemoryEngine engine;
        const QByteArray far =
            R"({"sheets": [{"name": "T", "cells": {"AA70000": "=1+1", "IW5": 1, "XFD1048576": 2}}]})";
        const QByteArray near = R"({"sheets": [{"name": "T", "cells": {"A1": 1}}]})";
        const bool wide = !file.endsWith(QLatin1String(".xls")) && file.contains(u'.');
        const Variant workbooks = engine.application().get("Workbooks");
        Variant workbook;
        if (file.isEmpty()) {
            workbook = workbooks.call("Add");
        } else {
            engine.addFile(file, wide ? far : near);
            workbook = workbooks.call("Open", {file});
        }
        if (expected == QLatin1String("raises")) {
            QVERIFY_THROWS_EXCEPTION(AutomationError, followPath(workbook, path));
            return;
        }
        QCOMPARE(memengine::renderValue(followPath(workbook, path)), expected);
    }

    void farCellsCannotBeDescribedForAnXls() {
        MemoryEngine engine;
        engine.addFile("/daten/Mappe.xls", R"({"sheets": [{"name": "T", "cells": {"IW5": 1}}]})");
        QVERIFY_THROWS_EXCEPTION(
            AutomationError,
            engine.application().get("Workbooks").call("Open", {"/daten/Mappe.xls"}));
    }

    // Counts, rows and columns are Integer, positions Double, as in Excel.
    void valueKinds() {
        Fixture f;
        const Variant range = followPath(f.workbook, "Sheets.Item(1).Range(\"B2\")");
        QCOMPARE(range.get("Row").kind(), Variant::Kind::Integer);
        QCOMPARE(range.get("Rows").get("Count").kind(), Variant::Kind::Integer);
        QCOMPARE(range.get("Top").kind(), Variant::Kind::Double);
        QCOMPARE(range.get("Value").kind(), Variant::Kind::Double);
        QCOMPARE(followPath(f.workbook, "Sheets.Item(1).Visible").kind(), Variant::Kind::Integer);
    }

    void unknownMemberNamesIt() {
        Fixture f;
        try {
            f.sheet("Tabelle1").get("Nonsense");
            QFAIL("no failure");
        } catch (const AutomationError& e) {
            QCOMPARE(e.message(),
                     QStringLiteral(
                         "Objekt unterstützt diese Eigenschaft oder Methode nicht: Nonsense"));
        }
        QCOMPARE(f.sheet("Tabelle1").get("nAmE").toString(), QStringLiteral("Tabelle1"));
    }

    void screenPixels_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("pixels");
        // origin 100/200, 96/72 pixels per point at 150 % zoom: 2 pixels per point
        QTest::newRow("window x") << "ActiveWindow.PointsToScreenPixelsX(10)" << 120;
        QTest::newRow("pane y") << "ActiveWindow.ActivePane.PointsToScreenPixelsY(10.5)" << 221;
        QTest::newRow("half to even")
            << "ActiveWindow.ActivePane.PointsToScreenPixelsY(0.25)" << 200;
    }
    void screenPixels() {
        QFETCH(QString, path);
        QFETCH(int, pixels);
        Fixture f;
        const Variant result = followPath(f.app, path);
        QCOMPARE(result.kind(), Variant::Kind::Integer);
        QCOMPARE(result.toInt(), pixels);
    }

    void windowWithoutPane() {
        MemoryEngine engine;
        engine.addFile("a.xls", R"({"window": {"activePane": false}})");
        const Variant app = engine.application();
        app.get("Workbooks").call("Open", {"a.xls"});
        QVERIFY(app.get("ActiveWindow").get("ActivePane").isNothing());
        QCOMPARE(app.get("ActiveWindow").call("PointsToScreenPixelsX", {3.0}).toInt(), 4);
    }

    void procOfLineWritesTheKindBack() {
        Fixture f;
        const Variant module = followPath(f.workbook, "VBProject.VBComponents.Item(1).CodeModule");
        excel::Args args{Variant(5), Variant(0)};
        QCOMPARE(module.invoke("ProcOfLine", args).toString(), QStringLiteral("Wert"));
        QCOMPARE(args[1].toInt(), 3);
        excel::Args declaration{Variant(1), Variant(0)};
        QVERIFY_THROWS_EXCEPTION(AutomationError, module.invoke("ProcOfLine", declaration));
    }

    void visibleWrites_data() {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("True") << Variant(true) << -1;
        QTest::newRow("False") << Variant(false) << 0;
        QTest::newRow("very hidden") << Variant(2) << 2;
        QTest::newRow("visible constant") << Variant(-1) << -1;
    }
    void visibleWrites() {
        QFETCH(Variant, value);
        QFETCH(int, expected);
        Fixture f;
        const Variant sheet = f.sheet("Versteckt");
        sheet.put("Visible", value);
        QCOMPARE(f.sheet("Versteckt").get("Visible").toInt(), expected);
    }

    void activateOnlyVisibleSheets() {
        Fixture f;
        f.sheet("Diagramm1").call("Activate");
        QCOMPARE(followPath(f.app, "ActiveSheet.Name").toString(), QStringLiteral("Diagramm1"));
        QVERIFY_THROWS_EXCEPTION(AutomationError, f.sheet("Versteckt").call("Activate"));
        QVERIFY_THROWS_EXCEPTION(AutomationError, f.sheet("Ganz versteckt").call("Activate"));
        QCOMPARE(followPath(f.workbook, "ActiveSheet.Name").toString(),
                 QStringLiteral("Diagramm1"));
        f.sheet("Versteckt").put("Visible", true);
        f.sheet("Versteckt").call("Activate");
        QCOMPARE(followPath(f.workbook, "ActiveSheet.Name").toString(),
                 QStringLiteral("Versteckt"));
    }

    void activateBringsItsWorkbookForward() {
        Fixture f;
        f.app.get("Workbooks").call("Add");
        QCOMPARE(followPath(f.app, "ActiveWorkbook.Name").toString(), QStringLiteral("Mappe1"));
        f.sheet("Tabelle1").call("Activate");
        QCOMPARE(followPath(f.app, "ActiveWorkbook.Name").toString(), QStringLiteral("Mappe.xls"));
    }

    void unprotect() {
        Fixture f;
        const Variant sheet = f.sheet("Tabelle1");
        QVERIFY_THROWS_EXCEPTION(AutomationError, sheet.call("Unprotect", {""}));
        QVERIFY_THROWS_EXCEPTION(AutomationError, sheet.call("Unprotect", {"Geheim"}));
        QVERIFY(sheet.get("ProtectContents").toBool());
        sheet.call("Unprotect", {"geheim"});
        QVERIFY(!sheet.get("ProtectContents").toBool());
        sheet.call("Unprotect", {"irgendwas"});
        f.sheet("Versteckt").call("Unprotect", {""});
        f.sheet("Versteckt").call("Unprotect");
    }

    void protectedWithoutPassword() {
        MemoryEngine engine;
        engine.addFile("a.xls", R"({"sheets": [{"name": "A", "protected": true}]})");
        const Variant sheet =
            followPath(engine.application(), "Workbooks.Open(\"a.xls\").Sheets.Item(1)");
        QVERIFY_THROWS_EXCEPTION(AutomationError, sheet.call("Unprotect", {"x"}));
        sheet.call("Unprotect", {""});
        QVERIFY(!sheet.get("ProtectContents").toBool());
    }

    void selection() {
        Fixture f;
        QCOMPARE(followPath(f.app, "Selection.Address").toString(), QStringLiteral("$A$1"));
        followPath(f.workbook, "Sheets.Item(1).Range(\"B2:D5\")").call("Select");
        QCOMPARE(followPath(f.app, "Selection.Address").toString(), QStringLiteral("$B$2:$D$5"));
        followPath(f.workbook, "Sheets.Item(1).CheckBoxes.Item(1)").call("Select");
        QCOMPARE(followPath(f.app, "Selection.Caption").toString(), QStringLiteral("Ja"));
        followPath(f.workbook, "Sheets.Item(1).Shapes.Item(1)").call("Select");
        QCOMPARE(followPath(f.app, "Selection.Name").toString(), QStringLiteral("Rechteck 1"));
    }

    void addFromGuid() {
        Fixture f;
        const Variant refs = followPath(f.workbook, "VBProject.References");
        const Variant added =
            refs.call("AddFromGuid", {"{0002E157-0000-0000-C000-000000000046}", 5, 3});
        QCOMPARE(added.get("Name").toString(), QStringLiteral("VBIDE"));
        QCOMPARE(refs.get("Count").toInt(), 2);
        QCOMPARE(followPath(f.workbook, "VBProject.References.Item(2).Guid").toString(),
                 QStringLiteral("{0002E157-0000-0000-C000-000000000046}"));
        QCOMPARE(followPath(f.workbook, "VBProject.References.Item(2).Minor").toInt(), 3);
        QVERIFY_THROWS_EXCEPTION(
            AutomationError,
            refs.call("AddFromGuid", {"{0002e157-0000-0000-c000-000000000046}", 5, 3}));
        QCOMPARE(refs.get("Count").toInt(), 2);
    }

    // A workbook described without a project gets the one Excel makes for every workbook.
    void defaultProject() {
        MemoryEngine engine;
        const Variant blank = engine.application().get("Workbooks").call("Add");
        QCOMPARE(followPath(blank, "VBProject.References.Count").toInt(), 4);
        QCOMPARE(followPath(blank, "VBProject.VBComponents.Count").toInt(), 4);
        QCOMPARE(followPath(blank, "VBProject.VBComponents.Item(2).Name").toString(),
                 QStringLiteral("Tabelle1"));
        QCOMPARE(followPath(blank, "VBProject.VBComponents.Item(2).Type").toInt(), 100);
    }
};

QTEST_GUILESS_MAIN(TestMemObjects)
#include "tst_memobjects.moc"
