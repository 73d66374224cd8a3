// The formulas report against the in-memory engine: which cells give rows and with what, the walk
// over the used range itself, guarded and unguarded failures, the order of the reads, progress
// figures, sort orders, the locate action and what "Parse Formel(n)" hands on.
#include "AutomationError.h"
#include "CellListTesting.h"
#include "CellWalk.h"
#include "FormelnList.h"

#include <QtTest>

using excel::Variant;
using memengine::MemoryEngine;

namespace {

// The report on the engine's workbook; with the default interval nothing shows during the walk.
struct Walk : CellListWalk {
    explicit Walk(const Variant& app, qint64 cells = 0, int intervalMs = INT_MAX)
        : CellListWalk(getFormelnInfos, formelnColumns(), app, cells, intervalMs) {}
};

// The members called on one object, in order.
QStringList membersCalledOn(const MemoryEngine& engine, const QString& path) {
    QStringList members;
    for (const memengine::Call& call : engine.calls()) {
        if (call.path == path)
            members << call.member;
    }
    return members;
}

} // namespace

class TestFormeln : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void rows_data() {
        QTest::addColumn<QByteArray>("sheets");
        QTest::addColumn<QStringList>("rows");

        QTest::newRow("two formulas in walk order")
            << QByteArray(R"([{"name": "Tabelle1", "cells": {"C3": "=A1*2", "A1": "=1+1"}}])")
            << QStringList{"Tabelle1|$A$1|=1+1|", "Tabelle1|$C$3|=A1*2|"};
        QTest::newRow("constants give no row")
            << QByteArray(R"([{"name": "Tabelle1", "cells": {"A1": 12, "B1": "Text", "C1": true,
                               "A2": {"value": 1.5, "numberFormat": "0.00"}, "B2": "=A2"}}])")
            << QStringList{"Tabelle1|$B$2|=A2|"};
        // Not a raw string: moc loses its way on a '#' inside one.
        QTest::newRow("error results show what the cell shows")
            << QByteArray("[{\"name\": \"Tabelle1\", \"cells\": {"
                          "\"A1\": {\"formula\": \"=1/0\", \"value\": {\"error\": \"#DIV/0!\"}},"
                          "\"A2\": {\"formula\": \"=2*3\", \"value\": 6},"
                          "\"A3\": {\"formula\": \"=A9&\\\"x\\\"\", \"value\": \"x\"},"
                          "\"A4\": {\"formula\": \"=NA()\", \"value\": {\"error\": 2042}}}}]")
            << QStringList{"Tabelle1|$A$1|=1/0|#DIV/0!", "Tabelle1|$A$2|=2*3|",
                           "Tabelle1|$A$3|=A9&\"x\"|", "Tabelle1|$A$4|=NA()|#N/A"};
        // The used range C5:D7 is walked itself, not a block of its size at A1.
        QTest::newRow("used range starting at C5")
            << QByteArray(
                   R"([{"name": "Tabelle1", "cells": {"C5": "=1", "D6": 4, "D7": "=D6*2"}}])")
            << QStringList{"Tabelle1|$C$5|=1|", "Tabelle1|$D$7|=D6*2|"};
        QTest::newRow("sheets in order, a chart sheet has none")
            << QByteArray(R"j([{"name": "Daten", "cells": {"B2": "=SUM(A1:A3)"}},
                               {"name": "Diagramm1", "type": "chart"},
                               {"name": "Leer"},
                               {"name": "Mehr", "cells": {"A1": "=Daten!B2"}}])j")
            << QStringList{"Daten|$B$2|=SUM(A1:A3)|", "Mehr|$A$1|=Daten!B2|"};
    }

    void rows() {
        QFETCH(QByteArray, sheets);
        QFETCH(QStringList, rows);
        MemoryEngine engine = engineWith(sheets);
        Walk walk(engine.application());
        walk.run();
        QCOMPARE(rowsOf(walk.list), rows);
        QCOMPARE(walk.ctx.steps, 0);
    }

    // Guarded reads: a failing cell is skipped, a failing address or error text leaves its
    // column empty, a sheet whose used range cannot be read gives no rows; the walk goes on.
    void guardedFailures_data() {
        QTest::addColumn<QByteArray>("sheets");
        QTest::addColumn<QStringList>("rows");

        QTest::newRow("Address")
            << QByteArray(R"([{"name": "T", "cells": {"A1": {"formula": "=1+1", "value": 2,
                               "fail": [{"member": "Address"}]}, "B1": "=2"}}])")
            << QStringList{"T||=1+1|", "T|$B$1|=2|"};
        QTest::newRow("Value")
            << QByteArray("[{\"name\": \"T\", \"cells\": {\"A1\": {\"formula\": \"=1/0\", "
                          "\"value\": {\"error\": 2007}, \"fail\": [{\"member\": \"Value\"}]}}}]")
            << QStringList{"T|$A$1|=1/0|"};
        QTest::newRow("Text")
            << QByteArray("[{\"name\": \"T\", \"cells\": {\"A1\": {\"formula\": \"=1/0\", "
                          "\"value\": {\"error\": 2007}, \"fail\": [{\"member\": \"Text\"}]}}}]")
            << QStringList{"T|$A$1|=1/0|"};
        QTest::newRow("first Formula")
            << QByteArray(R"([{"name": "T", "cells": {"A1": {"formula": "=1",
                               "fail": [{"member": "Formula", "calls": [1]}]}, "B1": "=2"}}])")
            << QStringList{"T|$B$1|=2|"};
        QTest::newRow("second Formula")
            << QByteArray(R"([{"name": "T", "cells": {"A1": {"formula": "=1",
                               "fail": [{"member": "Formula", "calls": [2]}]}, "B1": "=2"}}])")
            << QStringList{"T|$B$1|=2|"};
        QTest::newRow("used range count") << QByteArray(R"([{"name": "T", "cells": {"A1": "=1"},
                               "fail": [{"member": "UsedRange.Rows.Count"}]},
                              {"name": "U", "cells": {"B2": "=2"}}])")
                                          << QStringList{"U|$B$2|=2|"};
        QTest::newRow("used range corner") << QByteArray(R"([{"name": "T", "cells": {"A1": "=1"},
                               "fail": [{"member": "UsedRange.Column"}]},
                              {"name": "U", "cells": {"B2": "=2"}}])")
                                           << QStringList{"U|$B$2|=2|"};
    }

    void guardedFailures() {
        QFETCH(QByteArray, sheets);
        QFETCH(QStringList, rows);
        MemoryEngine engine = engineWith(sheets);
        Walk walk(engine.application());
        walk.run();
        QCOMPARE(rowsOf(walk.list), rows);
    }

    // Unguarded reads end the report with the failure; the rows so far stay.
    void unguardedFailureEndsTheReport_data() {
        QTest::addColumn<QByteArray>("sheets");
        QTest::addColumn<QByteArray>("workbookFail");
        QTest::addColumn<QStringList>("rows");

        const QByteArray twoSheets = R"([{"name": "T", "cells": {"A1": "=1", "B1": "=2"}},
                                          {"name": "U", "cells": {"A1": "=3"}}])";
        QTest::newRow("Sheets.Count")
            << twoSheets << QByteArray(R"([{"member": "Sheets.Count"}])") << QStringList{};
        QTest::newRow("Sheets.Item")
            << twoSheets << QByteArray(R"([{"member": "Sheets.Item", "calls": [2]}])")
            << QStringList{"T|$A$1|=1|", "T|$B$1|=2|"};
        QTest::newRow("Name") << QByteArray(R"([{"name": "T", "cells": {"A1": "=1"}},
                                                {"name": "U", "cells": {"A1": "=3"},
                                                 "fail": [{"member": "Name"}]}])")
                              << QByteArray("[]") << QStringList{"T|$A$1|=1|"};
        QTest::newRow("Cells.Item")
            << QByteArray(R"([{"name": "T", "cells": {"A1": "=1", "B1": "=2", "C1": "=3"},
                               "fail": [{"member": "Cells.Item", "calls": [3]}]}])")
            << QByteArray("[]") << QStringList{"T|$A$1|=1|", "T|$B$1|=2|"};
    }

    void unguardedFailureEndsTheReport() {
        QFETCH(QByteArray, sheets);
        QFETCH(QByteArray, workbookFail);
        QFETCH(QStringList, rows);
        MemoryEngine engine = engineWith(sheets, workbookFail);
        Walk walk(engine.application());
        QVERIFY_THROWS_EXCEPTION(excel::AutomationError, walk.run());
        QCOMPARE(rowsOf(walk.list), rows);
    }

    void noWorkbookEndsTheReport() {
        MemoryEngine engine;
        Walk walk(engine.application());
        QVERIFY_THROWS_EXCEPTION(excel::AutomationError, walk.run());
    }

    // A dead engine is no cell failure: the walk must not go on calling it.
    void lostEngineIsNotSwallowed() {
        MemoryEngine engine = engineWith(R"([{"name": "T", "cells": {"A1": {"formula": "=1",
            "fail": [{"member": "Address", "lost": true}]}, "B1": "=2"}}])");
        Walk walk(engine.application());
        QVERIFY_THROWS_EXCEPTION(excel::EngineLostError, walk.run());
        QCOMPARE(walk.list.rows(), 0);
    }

    // What each kind of cell is asked, in order: Formula twice, and for a formula its address,
    // then its value, and its displayed text only for an error value.
    void readsOfACell_data() {
        QTest::addColumn<QByteArray>("cell");
        QTest::addColumn<QStringList>("members");
        QTest::newRow("empty") << QByteArray() << QStringList{"Formula", "Formula"};
        QTest::newRow("constant") << QByteArray("12") << QStringList{"Formula", "Formula"};
        QTest::newRow("formula") << QByteArray(R"({"formula": "=1+1", "value": 2})")
                                 << QStringList{"Formula", "Formula", "Address", "Value"};
        QTest::newRow("error") << QByteArray(R"({"formula": "=1/0", "value": {"error": 2007}})")
                               << QStringList{"Formula", "Formula", "Address", "Value", "Text"};
    }

    void readsOfACell() {
        QFETCH(QByteArray, cell);
        QFETCH(QStringList, members);
        // A1 lies in the used range A1:B2 also when it is empty.
        const QByteArray cells = cell.isEmpty() ? QByteArray(R"({"A2": 1, "B1": 1})")
                                                : R"({"A1": )" + cell + R"(, "B2": 1})";
        MemoryEngine engine = engineWith(R"([{"name": "T", "cells": )" + cells + "}]");
        Walk walk(engine.application());
        engine.clearCalls();
        walk.run();
        QCOMPARE(membersCalledOn(engine, "[Mappe1.xls]T!$A$1"), members);
    }

    // Each sheet: the count, the sheet anew, its name, the used range's size and corner, then
    // each cell by its position on the sheet.
    void readsOfTheWorkbook() {
        MemoryEngine engine = engineWith(R"([{"name": "T", "cells": {"C5": 1, "C6": "=1"}}])");
        Walk walk(engine.application());
        engine.clearCalls();
        walk.run();
        const QStringList expected = {
            "Application.ActiveWorkbook",
            "[Mappe1.xls].Sheets",
            "[Mappe1.xls].Sheets.Count",
            "Application.ActiveWorkbook",
            "[Mappe1.xls].Sheets",
            "[Mappe1.xls].Sheets.Item(1)",
            "[Mappe1.xls]T.Name",
            "[Mappe1.xls]T.UsedRange",
            "[Mappe1.xls]T!$C$5:$C$6.Columns",
            "[Mappe1.xls]T!$C$5:$C$6.Columns.Count",
            "[Mappe1.xls]T.UsedRange",
            "[Mappe1.xls]T!$C$5:$C$6.Rows",
            "[Mappe1.xls]T!$C$5:$C$6.Rows.Count",
            "[Mappe1.xls]T.UsedRange",
            "[Mappe1.xls]T!$C$5:$C$6.Row",
            "[Mappe1.xls]T.UsedRange",
            "[Mappe1.xls]T!$C$5:$C$6.Column",
            "[Mappe1.xls]T.Cells",
            "[Mappe1.xls]T!$1:$65536.Item(5, 3)",
            "[Mappe1.xls]T!$C$5.Formula",
            "[Mappe1.xls]T!$C$5.Formula",
            "[Mappe1.xls]T.Cells",
            "[Mappe1.xls]T!$1:$65536.Item(6, 3)",
            "[Mappe1.xls]T!$C$6.Formula",
            "[Mappe1.xls]T!$C$6.Formula",
            "[Mappe1.xls]T!$C$6.Address",
            "[Mappe1.xls]T!$C$6.Value",
        };
        QCOMPARE(engine.callLog(), expected);
    }

    // The bar counts cells: one unit for the first step, one a cell. With no interval every row
    // shows the cells done before it, before the row is added, and every cell shows; with a long
    // one nothing between the rows does.
    void progressFigures_data() {
        QTest::addColumn<int>("intervalMs");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<QList<int>>("rowsWhenShown");
        QTest::newRow("every cell") << 0 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 10}
                                    << QList<int>{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2};
        QTest::newRow("long interval") << INT_MAX << QList<int>{} << QList<int>{};
    }

    void progressFigures() {
        QFETCH(int, intervalMs);
        QFETCH(QList<int>, shown);
        QFETCH(QList<int>, rowsWhenShown);
        MemoryEngine engine = engineWith(R"([{"name": "T", "cells": {"A1": "=1", "C3": "=2"}},
                                             {"name": "Diagramm1", "type": "chart"}])");
        Walk walk(engine.application(), cellsToVisit(engine.application()), intervalMs);
        QCOMPARE(walk.progress.maximum(), 10);
        walk.run();
        QCOMPARE(walk.shown, shown);
        QCOMPARE(walk.rowsWhenShown, rowsWhenShown);
        QCOMPARE(walk.progress.position(), walk.progress.maximum());
    }

    // One unit a cell, and one for the start; a walk that meets more cells than were counted
    // stays at the maximum; past a billion cells a unit stands for several.
    void progressUnits_data() {
        QTest::addColumn<qint64>("cells");
        QTest::addColumn<int>("visited");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("position");
        QTest::newRow("none") << qint64(0) << 0 << 1 << 1;
        QTest::newRow("some") << qint64(9) << 4 << 10 << 5;
        QTest::newRow("more than counted") << qint64(9) << 12 << 10 << 10;
        QTest::newRow("four billion") << qint64(4000000000) << 8 << 1000000001 << 3;
    }

    void progressUnits() {
        QFETCH(qint64, cells);
        QFETCH(int, visited);
        QFETCH(int, maximum);
        QFETCH(int, position);
        CellWalkProgress progress(
            cells, [](int) {}, INT_MAX);
        for (int i = 0; i < visited; ++i)
            progress.cellDone();
        QCOMPARE(progress.maximum(), maximum);
        QCOMPARE(progress.position(), position);
    }

    // The first step shows at once; later ones only once the interval has passed since the
    // last showing.
    void progressInterval() {
        QList<int> shown;
        CellWalkProgress progress(
            100, [&shown](int p) { shown << p; }, 30);
        progress.start();
        QCOMPARE(shown, QList<int>{1});
        QTest::qSleep(40);
        progress.cellDone();
        QCOMPARE(shown, (QList<int>{1, 2}));
        CellWalkProgress slow(
            100, [&shown](int p) { shown << p; }, 60000);
        shown.clear();
        slow.start();
        slow.cellDone();
        slow.step();
        QCOMPARE(shown, QList<int>{1});
    }

    // Addresses compare as text, so $A$10 sorts before $A$2; case is ignored; any other order
    // leaves the rows as they stand.
    void sortOrders_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("addresses");
        QTest::newRow("nach Sheet-Name + Adresse")
            << 0 << QStringList{"$A$10", "$A$2", "$B$1", "$A$1"};
        QTest::newRow("nach Formeln") << 1 << QStringList{"$A$10", "$A$1", "$A$2", "$B$1"};
        QTest::newRow("none") << 7 << QStringList{"$B$1", "$A$2", "$A$10", "$A$1"};
    }

    void sortOrders() {
        QFETCH(int, order);
        QFETCH(QStringList, addresses);
        MemoryEngine engine = engineWith(R"([{"name": "a", "cells": {"B1": "=d", "A2": "=C",
                                               "A10": "=a"}},
                                             {"name": "B", "cells": {"A1": "=b"}}])");
        Walk walk(engine.application());
        walk.run();
        walk.list.sort(formelnSortKey(order));
        QStringList sorted;
        for (int row = 0; row < walk.list.rows(); ++row)
            sorted << walk.list.text(row, FormelnCol::Adresse);
        QCOMPARE(sorted, addresses);
    }

    // Preconditions of the double click, then the cell selected and its area framed in whole
    // points (halves to even: 61.5 -> 62, 12.5 -> 12).
    void locate_data() {
        QTest::addColumn<bool>("init");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("activates");
        QTest::addColumn<QStringList>("activated");
        QTest::addColumn<bool>("framed");

        QTest::newRow("shown") << true << 2 << 1 << true << QStringList{"Zwei"} << true;
        QTest::newRow("loaded") << true << 1 << 1 << true << QStringList{} << false;
        QTest::newRow("not loaded") << true << 0 << 1 << true << QStringList{} << false;
        QTest::newRow("no connection") << false << 2 << 1 << true << QStringList{} << false;
        QTest::newRow("no row selected") << true << 2 << -1 << true << QStringList{} << false;
        QTest::newRow("row past the end") << true << 2 << 3 << true << QStringList{} << false;
        QTest::newRow("empty address") << true << 2 << 2 << true << QStringList{} << false;
        QTest::newRow("activation fails")
            << true << 2 << 1 << false << QStringList{"Zwei"} << false;
    }

    void locate() {
        QFETCH(bool, init);
        QFETCH(int, state);
        QFETCH(int, selected);
        QFETCH(bool, activates);
        QFETCH(QStringList, activated);
        QFETCH(bool, framed);
        MemoryEngine engine = engineWith(R"([{"name": "Eins"},
            {"name": "Zwei", "standardHeight": 12.5, "columnWidths": {"A": 13.5}}])");
        RecordingContext ctx(engine.application());
        ctx.init = init;
        ctx.state = state;
        ctx.activates = activates;
        ReportList list(formelnColumns());
        list.appendRow({"Eins", "$A$1", "=1", ""});
        list.appendRow({"Zwei", "$C$3", "=2", ""});
        list.appendRow({"Zwei", "", "=3", ""});
        engine.clearCalls();

        locateFormeln(ctx, list, selected);

        QCOMPARE(ctx.activated, activated);
        const QStringList log = engine.callLog();
        QCOMPARE(log.contains("[Mappe1.xls]Zwei!$C$3.Select"), framed);
        if (framed) {
            const QStringList located = {"Application.ActiveWorkbook",
                                         "[Mappe1.xls].ActiveSheet",
                                         "[Mappe1.xls]Zwei.Range(\"$C$3\", Missing)",
                                         "[Mappe1.xls]Zwei!$C$3.Select",
                                         "[Mappe1.xls]Zwei!$C$3.Top",
                                         "[Mappe1.xls]Zwei!$C$3.Left",
                                         "[Mappe1.xls]Zwei!$C$3.Width",
                                         "[Mappe1.xls]Zwei!$C$3.Height"};
            QCOMPARE(log.mid(log.size() - located.size()), located);
            QCOMPARE(ctx.highlights, (QList<std::array<int, 4>>{{25, 62, 48, 12}}));
        } else {
            QVERIFY(ctx.highlights.isEmpty());
        }
    }

    // After the sheet is active, a failing engine call reaches the caller: nothing is framed.
    void locateFailureReachesTheCaller() {
        MemoryEngine engine = engineWith(R"([{"name": "Eins"}])");
        RecordingContext ctx(engine.application());
        ReportList list(formelnColumns());
        list.appendRow({"Eins", "kein Bezug", "=1", ""});
        QVERIFY_THROWS_EXCEPTION(excel::AutomationError, locateFormeln(ctx, list, 0));
        QVERIFY(ctx.highlights.isEmpty());
    }

    // "Parse Formel" and "Parse Formeln" hand on the selected row's text when a workbook is
    // loaded or shown; an empty text too, whose refusal is the parser's.
    void formulaToParse_data() {
        QTest::addColumn<bool>("init");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("expected"); // "-" for nothing

        QTest::newRow("shown") << true << 2 << 0 << "=SUM(A1:A3)";
        QTest::newRow("loaded") << true << 1 << 0 << "=SUM(A1:A3)";
        QTest::newRow("empty text") << true << 1 << 1 << "";
        QTest::newRow("not loaded") << true << 0 << 0 << "-";
        QTest::newRow("no connection") << false << 2 << 0 << "-";
        QTest::newRow("no row selected") << true << 2 << -1 << "-";
    }

    void formulaToParse() {
        QFETCH(bool, init);
        QFETCH(int, state);
        QFETCH(int, selected);
        QFETCH(QString, expected);
        RecordingContext ctx{Variant()};
        ctx.init = init;
        ctx.state = state;
        ReportList list(formelnColumns());
        list.appendRow({"T", "$A$1", "=SUM(A1:A3)", ""});
        list.appendRow({"T", "$A$2", "", ""});
        const std::optional<QString> text =
            ::formulaToParse(ctx, list, selected, FormelnCol::Formel);
        QCOMPARE(text.value_or(QStringLiteral("-")), expected);
    }
};

QTEST_GUILESS_MAIN(TestFormeln)
#include "tst_formeln.moc"
