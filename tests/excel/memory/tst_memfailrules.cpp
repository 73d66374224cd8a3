// Fail rules from the description, and the call log.
#include "AutomationError.h"
#include "MemberPath.h"
#include "MemoryEngine.h"

#include <functional>
#include <QtTest>

using excel::AutomationError;
using excel::Variant;
using memengine::MemoryEngine;

namespace {

const QString kDefaultMessage = QStringLiteral("Anwendungs- oder objektdefinierter Fehler");

// A workbook "Mappe.xls" whose sheet "Tabelle1" carries the given fail rules.
MemoryEngine engineWithSheetRules(const QString& rules) {
    MemoryEngine engine;
    engine.addFile("Mappe.xls",
                   QStringLiteral(R"({"sheets": [{"name": "Tabelle1", "cells": {"B2": 1},
        "fail": %1}, {"name": "Tabelle2"}]})")
                       .arg(rules)
                       .toUtf8());
    engine.application().get("Workbooks").call("Open", {"Mappe.xls"});
    return engine;
}

Variant sheet(MemoryEngine& engine, int index) {
    return followPath(engine.application(),
                      QStringLiteral("ActiveWorkbook.Sheets.Item(%1)").arg(index));
}

// "ok", the failure's message, or "lost".
QString outcome(const std::function<void()>& call) {
    try {
        call();
        return QStringLiteral("ok");
    } catch (const AutomationError& e) {
        return e.message();
    } catch (const excel::EngineLostError&) {
        return QStringLiteral("lost");
    }
}

} // namespace

class TestMemFailRules : public QObject {
    Q_OBJECT

private slots:
    // The path is followed from the sheet once per expected outcome, in order.
    void sheetRules_data() {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("outcomes");
        const QString d = kDefaultMessage;
        QTest::newRow("every call") << R"([{"member": "Name"}])"
                                    << "Name" << QStringList{d, d};
        QTest::newRow("third call only") << R"([{"member": "Name", "calls": [3]}])"
                                         << "Name" << QStringList{"ok", "ok", d, "ok"};
        QTest::newRow("several calls") << R"([{"member": "Name", "calls": [1, 3]}])"
                                       << "Name" << QStringList{d, "ok", d};
        QTest::newRow("one number") << R"([{"member": "Name", "calls": 2}])"
                                    << "Name" << QStringList{"ok", d};
        QTest::newRow("own message") << R"([{"member": "Name", "message": "kaputt"}])"
                                     << "Name" << QStringList{"kaputt"};
        QTest::newRow("member case") << R"([{"member": "nAME"}])"
                                     << "Name" << QStringList{d};
        QTest::newRow("other members answer") << R"([{"member": "Name"}])"
                                              << "CodeName" << QStringList{"ok"};
        QTest::newRow("through children") << R"([{"member": "UsedRange.Rows.Count", "calls": [2]}])"
                                          << "UsedRange.Rows.Count" << QStringList{"ok", d, "ok"};
        QTest::newRow("child rule leaves the way there alone")
            << R"([{"member": "UsedRange.Rows.Count"}])"
            << "UsedRange.Row" << QStringList{"ok"};
        QTest::newRow("get only") << R"([{"member": "Visible", "on": "get"}])"
                                  << "Visible" << QStringList{d};
        QTest::newRow("put only") << R"([{"member": "Visible", "on": "put"}])"
                                  << "Visible" << QStringList{"ok"};
        QTest::newRow("engine dies") << R"([{"member": "Name", "calls": [2], "lost": true}])"
                                     << "Name" << QStringList{"ok", "lost", "lost"};
    }
    void sheetRules() {
        QFETCH(QString, rules);
        QFETCH(QString, path);
        QFETCH(QStringList, outcomes);
        MemoryEngine engine = engineWithSheetRules(rules);
        const Variant target = sheet(engine, 1);
        QStringList seen;
        for (qsizetype i = 0; i < outcomes.size(); ++i)
            seen.append(outcome([&] { followPath(target, path); }));
        QCOMPARE(seen, outcomes);
        // Rules stay with their object.
        if (engine.isAlive())
            QCOMPARE(outcome([&] { followPath(sheet(engine, 2), path); }), QStringLiteral("ok"));
    }

    void putRule() {
        MemoryEngine engine =
            engineWithSheetRules(R"([{"member": "Visible", "on": "put", "message": "gesperrt"}])");
        const Variant target = sheet(engine, 1);
        QCOMPARE(outcome([&] { target.put("Visible", true); }), QStringLiteral("gesperrt"));
        QCOMPARE(target.get("Visible").toInt(), -1);
    }

    // Calls are counted per object, whatever way led to it.
    void countedPerObject() {
        MemoryEngine engine;
        engine.addFile("Mappe.xls", R"({"sheets": [{"name": "A", "cells": {"B3": {
            "validation": {"type": 1}, "fail": [{"member": "Validation.Type", "calls": [3]}]}}}],
            "fail": [{"member": "Sheets.Item.Name", "calls": [2]}]})");
        const Variant workbook = followPath(engine.application(), "Workbooks.Open(\"Mappe.xls\")");
        QCOMPARE(outcome([&] { followPath(workbook, "Sheets.Item(1).Name"); }),
                 QStringLiteral("ok"));
        QCOMPARE(outcome([&] { followPath(workbook, "Sheets.Item(\"A\").Name"); }),
                 kDefaultMessage);
        QCOMPARE(outcome([&] { followPath(workbook, "Sheets.Item(1).Name"); }),
                 QStringLiteral("ok"));

        const Variant cell = followPath(workbook, "Sheets.Item(1).Range(\"B3\")");
        QCOMPARE(outcome([&] { cell.get("Validation").get("Type"); }), QStringLiteral("ok"));
        QCOMPARE(outcome([&] {
                     followPath(workbook, "Sheets.Item(1).Cells.Item(3, 2).Validation.Type");
                 }),
                 QStringLiteral("ok"));
        QCOMPARE(outcome([&] { cell.get("Validation").get("Type"); }), kDefaultMessage);
        QCOMPARE(outcome([&] { cell.get("Validation").get("Formula1"); }), QStringLiteral("ok"));
    }

    // The path is followed from the application.
    void rulesOnDescribedObjects_data() {
        QTest::addColumn<QByteArray>("workbook");
        QTest::addColumn<QString>("path");
        QTest::newRow("name") << QByteArray(R"({"names": [{"name": "N", "refersTo": "=5",
            "fail": [{"member": "MacroType"}]}]})")
                              << "ActiveWorkbook.Names.Item(1).MacroType";
        QTest::newRow("shape seen as a control")
            << QByteArray(R"({"sheets": [{"name": "A", "shapes": [{"control": "CheckBox",
                "fail": [{"member": "Caption"}]}]}]})")
            << "ActiveSheet.CheckBoxes.Item(1).Caption";
        QTest::newRow("series") << QByteArray(R"json({"sheets": [{"name": "D", "type": "chart",
            "series": [{"formula": "=SERIES(,,A!$A$1,1)", "fail": [{"member": "Formula"}]}]}]})json")
                                << "ActiveSheet.SeriesCollection.Item(1).Formula";
        QTest::newRow("window") << QByteArray(R"({"window": {"fail": [{"member": "ActivePane"}]}})")
                                << "ActiveWindow.ActivePane";
        QTest::newRow("project") << QByteArray(
                                        R"({"vbProject": {"fail": [{"member": "References"}]}})")
                                 << "ActiveWorkbook.VBProject.References";
        QTest::newRow("no access to the project")
            << QByteArray(R"({"fail": [{"member": "VBProject"}]})") << "ActiveWorkbook.VBProject";
        QTest::newRow("code module")
            << QByteArray(R"({"vbProject": {"components": [{"name": "M",
            "fail": [{"member": "CodeModule.CountOfLines"}]}]}})")
            << "ActiveWorkbook.VBProject.VBComponents.Item(1).CodeModule.CountOfLines";
        QTest::newRow("workbook") << QByteArray(R"({"fail": [{"member": "Close"}]})")
                                  << "ActiveWorkbook.Close";
    }
    void rulesOnDescribedObjects() {
        QFETCH(QByteArray, workbook);
        QFETCH(QString, path);
        MemoryEngine engine;
        engine.addFile("Mappe.xls", workbook);
        engine.application().get("Workbooks").call("Open", {"Mappe.xls"});
        QVERIFY_THROWS_EXCEPTION(AutomationError, followPath(engine.application(), path));
    }

    void applicationRules() {
        MemoryEngine engine(R"({"fail": [{"member": "DisplayAlerts", "on": "put", "calls": [2]},
            {"member": "Workbooks.Add", "message": "voll"}]})");
        const Variant app = engine.application();
        app.put("DisplayAlerts", false);
        QCOMPARE(outcome([&] { app.put("DisplayAlerts", true); }), kDefaultMessage);
        QVERIFY(!app.get("DisplayAlerts").toBool());
        QCOMPARE(outcome([&] { app.get("Workbooks").call("Add"); }), QStringLiteral("voll"));
    }

    void callLog() {
        MemoryEngine engine = engineWithSheetRules("[]");
        engine.clearCalls();
        const Variant app = engine.application();
        app.put("DisplayAlerts", false);
        const Variant target = followPath(app, "ActiveWorkbook.Sheets.Item(1)");
        target.call("Unprotect", {""});
        followPath(target, "Outline.ShowLevels(2, 2)");
        followPath(target, "Cells.Item(2, 2).Top");
        QCOMPARE(engine.callLog(), (QStringList{
                                       "Application.DisplayAlerts = False",
                                       "Application.ActiveWorkbook",
                                       "[Mappe.xls].Sheets",
                                       "[Mappe.xls].Sheets.Item(1)",
                                       "[Mappe.xls]Tabelle1.Unprotect(\"\")",
                                       "[Mappe.xls]Tabelle1.Outline",
                                       "[Mappe.xls]Tabelle1.Outline.ShowLevels(2, 2)",
                                       "[Mappe.xls]Tabelle1.Cells",
                                       "[Mappe.xls]Tabelle1!$1:$65536.Item(2, 2)",
                                       "[Mappe.xls]Tabelle1!$B$2.Top",
                                   }));
        const memengine::Call& unprotect = engine.calls().at(4);
        QCOMPARE(unprotect.member, QStringLiteral("Unprotect"));
        QCOMPARE(unprotect.args.at(0).kind(), Variant::Kind::Text);
    }

    void callLogKeepsFailuresAndUnknownMembers() {
        MemoryEngine engine = engineWithSheetRules(R"([{"member": "Name"}])");
        const Variant target = sheet(engine, 1);
        engine.clearCalls();
        QVERIFY_THROWS_EXCEPTION(AutomationError, target.get("NAME"));
        QVERIFY_THROWS_EXCEPTION(AutomationError,
                                 target.get("Nonsense", {1.5, Variant::missing()}));
        QCOMPARE(engine.callLog(), (QStringList{"[Mappe.xls]Tabelle1.Name",
                                                "[Mappe.xls]Tabelle1.Nonsense(1.5, Missing)"}));
    }

    void logNamesDescribedObjectsByTheirPlace() {
        MemoryEngine engine;
        engine.addFile("M.xls", R"({"sheets": [{"name": "S", "shapes": [{"name": "a"},
            {"name": "b", "control": "Button"}]}], "names": [{"name": "N"}]})");
        const Variant workbook = followPath(engine.application(), "Workbooks.Open(\"M.xls\")");
        engine.clearCalls();
        followPath(workbook, "Sheets.Item(1).Buttons.Item(1).Select");
        followPath(workbook, "Names.Item(1).Name");
        followPath(workbook, "VBProject.VBComponents.Item(1).CodeModule.CountOfLines");
        const QStringList log = engine.callLog();
        QVERIFY(log.contains("[M.xls]S.Shapes(2).Select"));
        QVERIFY(log.contains("[M.xls].Names(1).Name"));
        QVERIFY(log.contains("[M.xls].VBProject.VBComponents(1).CodeModule.CountOfLines"));
    }
};

QTEST_GUILESS_MAIN(TestMemFailRules)
#include "tst_memfailrules.moc"
