#include "AllgInfos.h"
#include "AutomationError.h"
#include "Dispatch.h"
#include "MemoryEngine.h"
#include "RecordingContext.h"

#include <QtTest>

using excel::Variant;

namespace {

const QString kPath = QStringLiteral("/daten/Mappe.xls");

// The report run on a workbook described in JSON, with its lines and the engine's call log.
struct Run {
    explicit Run(const QByteArray& workbook) {
        engine.addFile(kPath, workbook);
        engine.application().get("Workbooks").call("Open", {kPath});
        context.protocol().clear();
        engine.clearCalls();
    }
    QStringList report() {
        getAllgInfos(context);
        return context.protocol().lines();
    }
    Variant sheet(const QString& name) {
        return engine.application().get("ActiveWorkbook").get("Sheets").get("Item", {name});
    }

    memengine::MemoryEngine engine;
    RecordingContext context{engine.application()};
};

// The lines of the i-th sheet: from its heading to the next empty line.
QStringList sheetBlock(const QStringList& lines, int i) {
    const QString heading = QStringLiteral("%1. Sheet-Name: ").arg(i);
    for (qsizetype k = 0; k < lines.size(); ++k) {
        if (lines[k].startsWith(heading)) {
            const qsizetype end = lines.indexOf(QString(), k);
            return lines.mid(k, end < 0 ? -1 : end - k);
        }
    }
    return {};
}

QStringList zeroUsedRange() {
    return {"- 1. Zeile mit Werten: 0",  "  Anzahl Zeilen: 0",  "  Letzte verwendete Zeile: 0",
            "  1. Spalte mit Werten: 0", "  Anzahl Spalten: 0", "  Letzte verwendete Spalte: 0"};
}

// An owner whose one member answers the given values in turn, and a collection counting 7.
struct Collection : excel::Dispatch {
    Variant invoke(const QString& member, excel::Args&) override {
        if (excel::isMember(member, "Count"))
            return 7;
        throw excel::AutomationError(member);
    }
    void put(const QString&, const excel::Args&, const Variant&) override {}
};

struct Owner : excel::Dispatch {
    QList<Variant> answers;
    int reads = 0;
    Variant invoke(const QString&, excel::Args&) override {
        return answers.value(reads++, Variant());
    }
    void put(const QString&, const excel::Args&, const Variant&) override {}
};

} // namespace

class TestAllgInfos : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // Data in B2:D5 on a visible first sheet; every collection with a count of its own.
    void wholeReport() {
        Run run(R"({
          "sheets": [{"name": "Tabelle1", "cells": {"B2": 1, "D5": "Ende"},
                      "shapes": [{"name": "Schaltfläche 1", "control": "Button"},
                                 {"name": "Kontrollkästchen 1", "control": "CheckBox"},
                                 {"name": "Kontrollkästchen 2", "control": "CheckBox"},
                                 {"name": "Rechteck 1"}],
                      "counts": {"Comments": 5, "GroupObjects": 10, "Pictures": 11,
                                 "Arcs": 12, "Lines": 15, "Rectangles": 16, "Hyperlinks": 17,
                                 "Scripts": 18, "SmartTags": 19, "CustomProperties": 20,
                                 "ChartObjects": 21, "Drawings": 22, "DrawingObjects": 23,
                                 "OLEObjects": 24, "Ovals": 25, "QueryTables": 26}}],
          "names": [{"name": "Preis", "refersTo": "=Tabelle1!$B$2"},
                    {"name": "Satz", "refersTo": "=5"}, {"name": "Ziel", "refersTo": "=Tabelle1!$C$3"}],
          "counts": {"Modules": 30, "CustomViews": 31, "Windows": 32, "PublishObjects": 33}})");
        QCOMPARE(run.report(), (QStringList{
                                   "Allgemeine Informationen:",
                                   "",
                                   "1. Sheet-Name: Tabelle1",
                                   "- 1. Zeile mit Werten: 2",
                                   "  Anzahl Zeilen: 4",
                                   "  Letzte verwendete Zeile: 5",
                                   "  1. Spalte mit Werten: 2",
                                   "  Anzahl Spalten: 3",
                                   "  Letzte verwendete Spalte: 4",
                                   "- Anzahl Comments: 5",
                                   "- Anzahl Shapes: 4",
                                   "- Anzahl Buttons: 1",
                                   "- Anzahl CheckBoxes: 2",
                                   "- Anzahl DropDowns: 0",
                                   "- Anzahl ListBoxes: 0",
                                   "- Anzahl Spinners: 0",
                                   "- Anzahl OptionButtons: 0",
                                   "- Anzahl GroupBoxes: 0",
                                   "- Anzahl GroupObjects: 10",
                                   "- Anzahl Pictures: 11",
                                   "- Anzahl Arcs: 12",
                                   "- Anzahl Labels: 0",
                                   "- Anzahl TextBoxes: 0",
                                   "- Anzahl Lines: 15",
                                   "- Anzahl Rectangles: 16",
                                   "- Anzahl Hyperlinks: 17",
                                   "- Anzahl Scripts: 18",
                                   "- Anzahl SmartTags: 19",
                                   "- Anzahl CustomProperties: 20",
                                   "- Anzahl ChartObjects auf dem Sheet: 21",
                                   "- Anzahl Drawings auf dem Sheet: 22",
                                   "- Anzahl DrawingObjects auf dem Sheet: 23",
                                   "- Anzahl OLEObjects auf dem Sheet: 24",
                                   "- Anzahl Ovals auf dem Sheet: 25",
                                   "- Anzahl QueryTables auf dem Sheet: 26",
                                   "",
                                   "- Anzahl Namen im Workbook: 3",
                                   "- Anzahl Charts im Workbook: 0",
                                   "- Anzahl DialogSheets im Workbook: 0",
                                   "- Anzahl Modules im Workbook: 30",
                                   "- Anzahl CustomViews im Workbook: 31",
                                   "- Anzahl Windows im Workbook: 32",
                                   "- Anzahl PublishObjects im Workbook: 33",
                               }));
        QCOMPARE(run.context.steps, 0);
    }

    // Each sheet is numbered by its position; the heading's name comes as the engine gives it.
    void sheets_data() {
        QTest::addColumn<QByteArray>("sheet"); // the second sheet, after a plain Tabelle1
        QTest::addColumn<QStringList>("usedRange");
        QTest::addColumn<bool>("madeVisible");
        QTest::addColumn<int>("visibleAfter");
        QTest::addColumn<int>("blockLines"); // heading, 6, [visibility], 20 + 6 counts
        QTest::newRow("hidden") << QByteArray(R"({"name": "Versteckt", "visible": 0,
                                                 "cells": {"C3": 1}})")
                                << QStringList{"- 1. Zeile mit Werten: 3",
                                               "  Anzahl Zeilen: 1",
                                               "  Letzte verwendete Zeile: 3",
                                               "  1. Spalte mit Werten: 3",
                                               "  Anzahl Spalten: 1",
                                               "  Letzte verwendete Spalte: 3"}
                                << true << -1 << 34;
        QTest::newRow("very hidden")
            << QByteArray(R"({"name": "Versteckt", "visible": 2, "cells": {"C3": 1}})")
            << QStringList{"- 1. Zeile mit Werten: 3",     "  Anzahl Zeilen: 1",
                           "  Letzte verwendete Zeile: 3", "  1. Spalte mit Werten: 3",
                           "  Anzahl Spalten: 1",          "  Letzte verwendete Spalte: 3"}
            << false << 2 << 33;
        QTest::newRow("chart sheet") << QByteArray(R"({"name": "Diagramm1", "type": "chart",
                               "counts": {"ChartObjects": 1}})")
                                     << zeroUsedRange() << false << -1 << 33;
        QTest::newRow("used range unreadable")
            << QByteArray(R"({"name": "Daten", "cells": {"A1": 1, "E9": 2},
                               "fail": [{"member": "UsedRange.Columns.Count"}]})")
            << zeroUsedRange() << false << -1 << 33;
    }
    void sheets() {
        QFETCH(QByteArray, sheet);
        QFETCH(QStringList, usedRange);
        QFETCH(bool, madeVisible);
        QFETCH(int, visibleAfter);
        QFETCH(int, blockLines);
        Run run(R"({"sheets": [{"name": "Tabelle1"}, )" + sheet + "]}");
        const QStringList lines = run.report();
        const QStringList block = sheetBlock(lines, 2);
        const QString name = block.value(0).mid(QStringLiteral("2. Sheet-Name: ").size());
        QVERIFY(!name.isEmpty());
        QCOMPARE(block.size(), blockLines);
        QCOMPARE(block.mid(1, 6), usedRange);
        QCOMPARE(block.value(7) == "- Unsichtbar -->> Sichtbar geschaltet !!!", madeVisible);
        QCOMPARE(run.sheet(name).get("Visible").toInt(), visibleAfter);
        QCOMPARE(
            run.engine.callLog().contains(QStringLiteral("[Mappe.xls]%1.Visible = True").arg(name)),
            madeVisible);
    }

    void chartSheetCountsWhatItHas() {
        Run run(R"({"sheets": [{"name": "Diagramm1", "type": "chart",
                                "counts": {"ChartObjects": 1}}]})");
        const QStringList lines = run.report();
        const QStringList block = sheetBlock(lines, 1);
        QVERIFY(block.contains("- Anzahl Comments: 0"));
        QVERIFY(block.contains("- Anzahl ChartObjects auf dem Sheet: 1"));
        QVERIFY(lines.contains("- Anzahl Charts im Workbook: 1"));
    }

    void noSheets() {
        Run run(R"({})");
        QCOMPARE(run.report(),
                 (QStringList{
                     "Allgemeine Informationen:", "", "- Anzahl Namen im Workbook: 0",
                     "- Anzahl Charts im Workbook: 0", "- Anzahl DialogSheets im Workbook: 0",
                     "- Anzahl Modules im Workbook: 0", "- Anzahl CustomViews im Workbook: 0",
                     "- Anzahl Windows im Workbook: 1", "- Anzahl PublishObjects im Workbook: 0"}));
    }

    // A failing count is 0 and nothing else changes.
    void failingCounts_data() {
        QTest::addColumn<QByteArray>("fail");
        QTest::addColumn<QString>("line");
        QTest::newRow("collection")
            << QByteArray(R"({"member": "Comments"})") << "- Anzahl Comments: 0";
        QTest::newRow("its Count")
            << QByteArray(R"({"member": "Hyperlinks.Count"})") << "- Anzahl Hyperlinks: 0";
        QTest::newRow("third read") << QByteArray(R"({"member": "QueryTables", "calls": [3]})")
                                    << "- Anzahl QueryTables auf dem Sheet: 0";
    }
    void failingCounts() {
        QFETCH(QByteArray, fail);
        QFETCH(QString, line);
        Run run(R"({"sheets": [{"name": "Tabelle1", "fail": [)" + fail + R"(],
                    "counts": {"Comments": 4, "Hyperlinks": 4, "QueryTables": 4,
                               "Pictures": 4}}]})");
        const QStringList block = sheetBlock(run.report(), 1);
        QCOMPARE(block.size(), 33);
        QVERIFY2(block.contains(line), qPrintable(block.join('\n')));
        QVERIFY(block.contains("- Anzahl Pictures: 4"));
        QCOMPARE(block.filter(": 4").size(), 3);
    }

    // Read three times, then its Count once.
    void countReadsTheMemberThreeTimes() {
        Run run(R"({"sheets": [{"name": "Tabelle1", "counts": {"Comments": 2}}]})");
        run.report();
        QCOMPARE(
            run.engine.callLog().filter("[Mappe.xls]Tabelle1.Comments"),
            (QStringList{"[Mappe.xls]Tabelle1.Comments", "[Mappe.xls]Tabelle1.Comments",
                         "[Mappe.xls]Tabelle1.Comments", "[Mappe.xls]Tabelle1.Comments.Count"}));
    }

    void countRule_data() {
        QTest::addColumn<QList<int>>("answers"); // 0 Empty, 1 Nothing, 2 Null, 3 a collection
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("reads");
        QTest::newRow("Empty") << QList<int>{0} << 0 << 1;
        QTest::newRow("Nothing") << QList<int>{1} << 0 << 1;
        QTest::newRow("Null on the second read") << QList<int>{3, 2} << 0 << 2;
        QTest::newRow("Null at once, then Null") << QList<int>{2, 2} << 0 << 2;
        QTest::newRow("a collection") << QList<int>{3, 3, 3} << 7 << 3;
        QTest::newRow("gone on the third read") << QList<int>{3, 3, 0} << 0 << 3;
    }
    void countRule() {
        QFETCH(QList<int>, answers);
        QFETCH(int, count);
        QFETCH(int, reads);
        auto owner = std::make_shared<Owner>();
        for (int a : answers) {
            switch (a) {
            case 0:
                owner->answers << Variant();
                break;
            case 1:
                owner->answers << Variant(excel::DispatchPtr());
                break;
            case 2:
                owner->answers << Variant::null();
                break;
            default:
                owner->answers << Variant(excel::DispatchPtr(std::make_shared<Collection>()));
            }
        }
        QCOMPARE(countOf(Variant(excel::DispatchPtr(owner)), QStringLiteral("Comments")), count);
        QCOMPARE(owner->reads, reads);
    }

    // A Visible that cannot be read or set takes the first twenty counts with it.
    void visibilityFails_data() {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<bool>("visibilityLine");
        QTest::newRow("read") << QByteArray(R"({"name": "Tabelle1",
                                               "fail": [{"member": "Visible", "on": "get"}]})")
                              << false;
        QTest::newRow("write") << QByteArray(R"({"name": "Tabelle1", "visible": 0,
                                                "fail": [{"member": "Visible", "on": "put"}]})")
                               << true;
    }
    void visibilityFails() {
        QFETCH(QByteArray, sheet);
        QFETCH(bool, visibilityLine);
        Run run(R"({"sheets": [)" + sheet + "]}");
        const QStringList block = sheetBlock(run.report(), 1);
        QStringList expected = block.mid(0, 7);
        if (visibilityLine)
            expected << "- Unsichtbar -->> Sichtbar geschaltet !!!";
        expected << "- Anzahl ChartObjects auf dem Sheet: 0"
                 << "- Anzahl Drawings auf dem Sheet: 0"
                 << "- Anzahl DrawingObjects auf dem Sheet: 0"
                 << "- Anzahl OLEObjects auf dem Sheet: 0"
                 << "- Anzahl Ovals auf dem Sheet: 0"
                 << "- Anzahl QueryTables auf dem Sheet: 0";
        QCOMPARE(block, expected);
    }

    // Reading the sheet count, a sheet or its name is not guarded: the report ends and the lines
    // so far stay.
    void unguardedReadsEndTheReport_data() {
        QTest::addColumn<QByteArray>("workbook");
        QTest::addColumn<QString>("lastLine");
        QTest::newRow("second sheet's name") << QByteArray(R"({"sheets": [{"name": "Tabelle1"},
                                         {"name": "Tabelle2", "fail": [{"member": "Name"}]}]})")
                                             << "- Anzahl QueryTables auf dem Sheet: 0";
        QTest::newRow("sheet count") << QByteArray(R"({"sheets": [{"name": "Tabelle1"}],
                             "fail": [{"member": "Sheets.Count"}]})")
                                     << "Allgemeine Informationen:";
        QTest::newRow("first sheet") << QByteArray(R"({"sheets": [{"name": "Tabelle1"}],
                             "fail": [{"member": "Sheets.Item"}]})")
                                     << "Allgemeine Informationen:";
    }
    void unguardedReadsEndTheReport() {
        QFETCH(QByteArray, workbook);
        QFETCH(QString, lastLine);
        Run run(workbook);
        QVERIFY_THROWS_EXCEPTION(excel::AutomationError, getAllgInfos(run.context));
        QCOMPARE(run.context.protocol().lines().last(), lastLine);
        QVERIFY(!run.context.protocol().lines().contains("2. Sheet-Name: Tabelle2"));
    }
};

QTEST_GUILESS_MAIN(TestAllgInfos)
#include "tst_allginfos.moc"
