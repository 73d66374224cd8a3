// The names report against the in-memory engine: kinds, counts, addresses, the unprotect before a
// range is read, guarded and unguarded failures, progress, sort orders and the locate action.
#include "AutomationError.h"
#include "ListRows.h"
#include "MemoryEngine.h"
#include "NamenList.h"
#include "RecordingContext.h"

#include <QtTest>

using excel::Variant;
using memengine::MemoryEngine;

namespace {

// An engine with one open workbook "Mappe1.xls": the sheets Tabelle1 (protected with "geheim",
// rows of 12.5 points, column A 13.5 points wide, so B2 starts at 12.5/13.5) and Tabelle2, and
// the given names.
MemoryEngine engineWith(const QByteArray& names, const QByteArray& workbookFail = "[]") {
    return MemoryEngine(R"({"workbooks": [{"path": "/daten/Mappe1.xls",
        "sheets": [{"name": "Tabelle1", "password": "geheim", "standardHeight": 12.5,
                    "columnWidths": {"A": 13.5}},
                   {"name": "Tabelle2"}],
        "names": )" + names +
                        R"(, "fail": )" + workbookFail + "}]}");
}

qsizetype indexOfCall(const QStringList& log, const QString& text) {
    for (qsizetype i = 0; i < log.size(); ++i) {
        if (log[i].contains(text))
            return i;
    }
    return -1;
}

} // namespace

class TestNamen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void rows_data() {
        QTest::addColumn<QByteArray>("names");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("row");

        QTest::newRow("single cell")
            << QByteArray(R"([{"name": "Preis", "refersTo": "=Tabelle1!$B$2"}])") << ""
            << "Preis|Range|1|Tabelle1|$B$2:$B$2";
        QTest::newRow("block") << QByteArray(
                                      R"([{"name": "Feld", "refersTo": "=Tabelle1!$B$2:$D$5"}])")
                               << "geheim"
                               << "Feld|Range|12|Tabelle1|$B$2:$D$5";
        QTest::newRow("wrong password still listed")
            << QByteArray(R"([{"name": "Feld", "refersTo": "=Tabelle1!$B$2:$D$5"}])") << "falsch"
            << "Feld|Range|12|Tabelle1|$B$2:$D$5";
        QTest::newRow("whole sheet")
            << QByteArray(R"([{"name": "Alles", "refersTo": "=Tabelle2!$A$1:$IV$65536"}])") << ""
            << "Alles|Range|16777216|Tabelle2|$A$1:$IV$65536";
        QTest::newRow("constant") << QByteArray(R"([{"name": "Satz", "refersTo": "=5"}])") << ""
                                  << "Satz|None|0||=5";
        // Not a raw string: moc loses its way on a '#' inside one.
        QTest::newRow("broken reference")
            << QByteArray("[{\"name\": \"Kaputt\", \"refersTo\": \"=#REF!$A$1\"}]") << ""
            << "Kaputt|None|0||=#REF!$A$1";
        QTest::newRow("function")
            << QByteArray(R"([{"name": "F", "refersTo": "=Makro1", "macroType": 1}])") << ""
            << "F|Function|0||";
        QTest::newRow("command") << QByteArray(
                                        R"([{"name": "C", "refersTo": "=Makro2", "macroType": 2}])")
                                 << ""
                                 << "C|Command|0||";
        QTest::newRow("not XLM") << QByteArray(
                                        R"([{"name": "X", "refersTo": "=Makro3", "macroType": 3}])")
                                 << ""
                                 << "X|NotXLM|0||";
        QTest::newRow("unknown macro type")
            << QByteArray(R"([{"name": "U", "refersTo": "=7", "macroType": 4}])") << ""
            << "U|???|0||";
        QTest::newRow("macro type on a range")
            << QByteArray(R"([{"name": "R", "refersTo": "=Tabelle2!$A$1", "macroType": 1}])") << ""
            << "R|Range|1|Tabelle2|$A$1:$A$1";

        // Guarded reads: the row keeps what was read before the failure.
        QTest::newRow("failing RefersToRange")
            << QByteArray(R"([{"name": "P", "refersTo": "=Tabelle1!$B$2",
                               "fail": [{"member": "RefersToRange"}]}])")
            << ""
            << "P|None|0||=Tabelle1!$B$2";
        QTest::newRow("failing RefersToRange, macro type 1")
            << QByteArray(R"([{"name": "P", "refersTo": "=Tabelle1!$B$2", "macroType": 1,
                               "fail": [{"member": "RefersToRange"}]}])")
            << ""
            << "P|Function|0||";
        QTest::newRow("failing Worksheet")
            << QByteArray(R"([{"name": "P", "refersTo": "=Tabelle1!$B$2",
                               "fail": [{"member": "RefersToRange.Worksheet"}]}])")
            << ""
            << "P|None|0||=Tabelle1!$B$2";
        QTest::newRow("failing Unprotect ignored")
            << QByteArray(R"([{"name": "P", "refersTo": "=Tabelle1!$B$2",
                               "fail": [{"member": "RefersToRange.Worksheet.Unprotect"}]}])")
            << "geheim"
            << "P|Range|1|Tabelle1|$B$2:$B$2";
        QTest::newRow("failing cell read after the sheet name")
            << QByteArray(R"([{"name": "P", "refersTo": "=Tabelle1!$B$2:$D$5",
                               "fail": [{"member": "RefersToRange.Worksheet.Cells"}]}])")
            << ""
            << "P|Range|12|Tabelle1|=Tabelle1!$B$2:$D$5";
        QTest::newRow("failing Value")
            << QByteArray(R"([{"name": "Satz", "refersTo": "=5", "fail": [{"member": "Value"}]}])")
            << ""
            << "Satz|None|0||";
    }

    void rows() {
        QFETCH(QByteArray, names);
        QFETCH(QString, password);
        QFETCH(QString, row);
        MemoryEngine engine = engineWith(names);
        RecordingContext ctx(engine.application());
        ctx.password = password;
        ReportList list(namenColumns());
        getNamenInfos(ctx, list);
        QCOMPARE(rowsOf(list), QStringList{row});
        QCOMPARE(ctx.steps, 1);
    }

    // The range's sheet is unprotected with the page password before the range is read; a wrong
    // password leaves it protected, and an empty field still sends an empty password.
    void unprotectsTheRangesSheet_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("protectedAfter");
        QTest::newRow("right") << "geheim" << false;
        QTest::newRow("wrong") << "Geheim" << true;
        QTest::newRow("empty") << "" << true;
    }

    void unprotectsTheRangesSheet() {
        QFETCH(QString, password);
        QFETCH(bool, protectedAfter);
        MemoryEngine engine =
            engineWith(R"([{"name": "Feld", "refersTo": "=Tabelle1!$B$2:$D$5"}])");
        RecordingContext ctx(engine.application());
        ctx.password = password;
        ReportList list(namenColumns());
        getNamenInfos(ctx, list);

        const QStringList log = engine.callLog();
        const qsizetype unprotect = indexOfCall(
            log, QStringLiteral("[Mappe1.xls]Tabelle1.Unprotect(\"%1\")").arg(password));
        QVERIFY2(unprotect >= 0, qPrintable(log.join('\n')));
        QVERIFY(unprotect < indexOfCall(log, QStringLiteral(".Row")));
        const Variant sheet =
            engine.application().get("ActiveWorkbook").get("Sheets").call("Item", {"Tabelle1"});
        QCOMPARE(sheet.get("ProtectContents").toBool(), protectedAfter);
    }

    void noNamesNoRowsNoProgress() {
        MemoryEngine engine = engineWith("[]");
        RecordingContext ctx(engine.application());
        ReportList list(namenColumns());
        getNamenInfos(ctx, list);
        QCOMPARE(list.rows(), 0);
        QCOMPARE(ctx.steps, 0);
    }

    // Unguarded reads end the report with the failure; the rows so far stay, and each name's
    // progress step comes before its reads.
    void unguardedFailureEndsTheReport_data() {
        QTest::addColumn<QByteArray>("workbookFail");
        QTest::addColumn<QByteArray>("secondNameFail");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("steps");
        QTest::newRow("Names") << QByteArray(R"([{"member": "Names"}])") << QByteArray("[]") << 0
                               << 0;
        QTest::newRow("Count") << QByteArray(R"([{"member": "Names.Count"}])") << QByteArray("[]")
                               << 0 << 0;
        QTest::newRow("Item") << QByteArray(R"([{"member": "Names.Item", "calls": [2]}])")
                              << QByteArray("[]") << 1 << 2;
        QTest::newRow("Name") << QByteArray("[]") << QByteArray(R"([{"member": "Name"}])") << 1
                              << 2;
        QTest::newRow("MacroType")
            << QByteArray("[]") << QByteArray(R"([{"member": "MacroType"}])") << 1 << 2;
    }

    void unguardedFailureEndsTheReport() {
        QFETCH(QByteArray, workbookFail);
        QFETCH(QByteArray, secondNameFail);
        QFETCH(int, rows);
        QFETCH(int, steps);
        MemoryEngine engine = engineWith(R"([{"name": "Eins", "refersTo": "=Tabelle2!$A$1"},
                                             {"name": "Zwei", "refersTo": "=5", "fail": )" +
                                             secondNameFail + R"(},
                                             {"name": "Drei", "refersTo": "=6"}])",
                                         workbookFail);
        RecordingContext ctx(engine.application());
        ReportList list(namenColumns());
        QVERIFY_THROWS_EXCEPTION(excel::AutomationError, getNamenInfos(ctx, list));
        QCOMPARE(list.rows(), rows);
        QCOMPARE(ctx.steps, steps);
        if (rows > 0)
            QCOMPARE(list.rowTexts(0).join('|'), QStringLiteral("Eins|Range|1|Tabelle2|$A$1:$A$1"));
    }

    // A dead engine inside a guarded read is not swallowed.
    void lostEngineEndsTheReport() {
        MemoryEngine engine = engineWith(R"([{"name": "P", "refersTo": "=Tabelle1!$B$2",
                                              "fail": [{"member": "RefersToRange", "lost": true}]},
                                             {"name": "Q", "refersTo": "=5"}])");
        RecordingContext ctx(engine.application());
        ReportList list(namenColumns());
        QVERIFY_THROWS_EXCEPTION(excel::EngineLostError, getNamenInfos(ctx, list));
        QCOMPARE(list.rows(), 0);
    }

    void sortOrders_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected"); // keys in order; "a/b" = either order
        QTest::newRow("nach Name") << 0 << QStringList{"alpha/ALPHA", "Alpha2", "beta", "Zeta"};
        QTest::newRow("nach Anzahl") << 1 << QStringList{"Zeta", "beta", "Alpha2/alpha", "ALPHA"};
        QTest::newRow("nach Sheet + Name")
            << 2 << QStringList{"alpha", "ALPHA", "Alpha2", "beta", "Zeta"};
    }

    void sortOrders() {
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        ReportList list(namenColumns());
        // Name, Typ, Anzahl, Sheet
        list.appendRow({"beta", "Range", "12", "S1"});
        list.appendRow({"ALPHA", "Range", "100", "S2"});
        list.appendRow({"Zeta", "None", "2", ""});
        list.appendRow({"Alpha2", "Range", "20", "S1"});
        list.appendRow({"alpha", "Range", "20", "S1"});
        list.sort(namenSortKey(order));

        QStringList names;
        for (int row = 0; row < list.rows(); ++row)
            names << list.text(row, NamenCol::Name);
        int row = 0;
        for (const QString& group : expected) {
            QStringList members = group.split('/');
            QStringList got = names.mid(row, members.size());
            members.sort();
            got.sort();
            QCOMPARE(got, members);
            row += static_cast<int>(members.size());
        }
    }

    // Names on a row's sheet are selected and framed by their rounded points.
    void locateSelectsAndFrames() {
        MemoryEngine engine = engineWith(R"([{"name": "Feld", "refersTo": "=Tabelle1!$B$2:$D$5"},
                                             {"name": "Zelle", "refersTo": "=Tabelle2!$C$3"}])");
        RecordingContext ctx(engine.application());
        ctx.password = "geheim";
        ReportList list(namenColumns());
        getNamenInfos(ctx, list);
        engine.clearCalls();

        locateNamen(ctx, list, 0);
        QCOMPARE(ctx.activated, QStringList{"Tabelle1"});
        // B2:D5 at Top 12.5 and Left 13.5 points (halves to even), 3 columns of 48, 4 rows of 12.5.
        QCOMPARE(ctx.highlights.size(), 1);
        QCOMPARE(ctx.highlights[0], (std::array<int, 4>{12, 14, 144, 50}));
        QVERIFY2(engine.callLog().contains("[Mappe1.xls]Tabelle1.Range(\"$B$2:$D$5\", Missing)"),
                 qPrintable(engine.callLog().join('\n')));
        QVERIFY(engine.callLog().contains("[Mappe1.xls]Tabelle1!$B$2:$D$5.Select"));

        locateNamen(ctx, list, 1);
        QCOMPARE(ctx.activated, (QStringList{"Tabelle1", "Tabelle2"}));
        QCOMPARE(ctx.highlights[1], (std::array<int, 4>{26, 96, 48, 13}));
    }

    // Without a shown workbook, a row, a sheet or an address nothing happens, and a failed
    // activation stops before the engine is asked.
    void locateDoesNothing_data() {
        QTest::addColumn<bool>("init");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("activates");
        QTest::addColumn<bool>("activateCalled");
        QTest::newRow("no connection") << false << 2 << 0 << true << false;
        QTest::newRow("not loaded") << true << 0 << 0 << true << false;
        QTest::newRow("loaded, hidden") << true << 1 << 0 << true << false;
        QTest::newRow("no row selected") << true << 2 << -1 << true << false;
        QTest::newRow("row past the end") << true << 2 << 3 << true << false;
        QTest::newRow("constant: no sheet") << true << 2 << 1 << true << false;
        QTest::newRow("function: no address") << true << 2 << 2 << true << false;
        QTest::newRow("activation fails") << true << 2 << 0 << false << true;
    }

    void locateDoesNothing() {
        QFETCH(bool, init);
        QFETCH(int, state);
        QFETCH(int, row);
        QFETCH(bool, activates);
        QFETCH(bool, activateCalled);
        MemoryEngine engine = engineWith("[]");
        RecordingContext ctx(engine.application());
        ctx.init = init;
        ctx.state = state;
        ctx.activates = activates;
        ReportList list(namenColumns());
        list.appendRow({"Feld", "Range", "12", "Tabelle1", "$B$2:$D$5"});
        list.appendRow({"Satz", "None", "0", "", "=5"});
        list.appendRow({"Sonst", "Range", "1", "Tabelle1", ""});
        engine.clearCalls();

        locateNamen(ctx, list, row);
        QCOMPARE(ctx.activated.isEmpty(), !activateCalled);
        QVERIFY(ctx.highlights.isEmpty());
        QCOMPARE(engine.callLog(), QStringList());
    }

    // The locate action guards nothing: a failing Range reaches the caller, and no frame is drawn.
    void locateFailureReachesTheCaller() {
        MemoryEngine engine = engineWith("[]");
        RecordingContext ctx(engine.application());
        ReportList list(namenColumns());
        list.appendRow({"Feld", "Range", "12", "Tabelle2", "kein Bereich"});
        QVERIFY_THROWS_EXCEPTION(excel::AutomationError, locateNamen(ctx, list, 0));
        QVERIFY(ctx.highlights.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestNamen)
#include "tst_namen.moc"
