// The controls report and its locate action against the in-memory engine: kinds in their order,
// captions, addresses, rounding, the guard of each kind walk, the sort keys, and the double click.
#include "AutomationError.h"
#include "ControlsList.h"
#include "ListRows.h"
#include "MemoryEngine.h"
#include "RecordingContext.h"

#include <QtTest>

using excel::Variant;
using memengine::MemoryEngine;

namespace {

// Column C spans 96 to 144 points and row 5 51 to 63.75 (standard sizes 48 and 12.75): the
// first button's bottom-right corner (108.75, 52.5) lies in C5. The shapes stand in an order
// unlike the kinds' order; the label has a caption the list must not show.
const char* kControls = R"({"workbooks": [{"path": "/daten/Steuerung.xls", "sheets": [
  {"name": "Tabelle1", "shapes": [
    {"name": "Textfeld 1", "control": "TextBox", "onAction": "Tippe",
     "left": 10, "top": 100, "width": 50, "height": 20},
    {"name": "Bezeichnung 1", "control": "Label", "caption": "Hinweis",
     "left": 10, "top": 130, "width": 50, "height": 20},
    {"name": "Drehfeld 1", "control": "Spinner", "onAction": "Hoch",
     "left": 70, "top": 100, "width": 15, "height": 30},
    {"name": "Listenfeld 1", "control": "ListBox", "left": 100, "top": 100, "width": 60, "height": 45},
    {"name": "Dropdown 1", "control": "DropDown", "left": 100, "top": 160, "width": 60, "height": 15},
    {"name": "Rechteck 1", "left": 200, "top": 10, "width": 30, "height": 30},
    {"name": "Kontrollkästchen 1", "control": "CheckBox", "caption": "Aktiv", "onAction": "Pruefe",
     "left": 200, "top": 100, "width": 80, "height": 17.25},
    {"name": "Optionsfeld 1", "control": "OptionButton", "caption": "Option",
     "left": 200, "top": 130, "width": 80, "height": 17},
    {"name": "Schaltfläche 1", "control": "Button", "caption": "Los", "onAction": "Makro1",
     "left": 48.75, "top": 12.5, "width": 60, "height": 40},
    {"name": "Schaltfläche 2", "control": "Button", "caption": "Zwei", "onAction": "Makro2",
     "left": 13.5, "top": 300.5, "width": 60.5, "height": 20, "bottomRightCell": "F20"}]},
  {"name": "Diagramm1", "type": "chart"},
  {"name": "Tabelle2", "shapes": [
    {"name": "Schaltfläche 3", "control": "Button", "caption": "Drei", "onAction": "Makro3",
     "left": 0, "top": 0, "width": 30, "height": 10}]}]}]})";

// "Sheet|Adresse|Art|Caption|OnAction|Left|Top|Width|Height"
const QStringList kControlRows = {
    "Tabelle1|$C$5:$C$5|Button|Los|Makro1|49|12|60|40",
    "Tabelle1|$F$20:$F$20|Button|Zwei|Makro2|14|300|60|20",
    "Tabelle1|$F$10:$F$10|CheckBox|Aktiv|Pruefe|200|100|80|17",
    "Tabelle1|$D$14:$D$14|DropDown|||100|160|60|15",
    "Tabelle1|$D$12:$D$12|ListBox|||100|100|60|45",
    "Tabelle1|$B$11:$B$11|Spinner||Hoch|70|100|15|30",
    "Tabelle1|$B$12:$B$12|Label|||10|130|50|20",
    "Tabelle1|$B$10:$B$10|TextBox||Tippe|10|100|50|20",
    "Tabelle2|$A$1:$A$1|Button|Drei|Makro3|0|0|30|10",
};

// Counts the logged calls whose text contains the given piece, one per entry however often the
// piece occurs in it. locateDoesNothing uses it to show that no Select call was made.
int callsContaining(const MemoryEngine& engine, const QString& text) {
    int n = 0;
    for (const QString& call : engine.callLog())
        n += call.contains(text) ? 1 : 0;
    return n;
}

// Two check boxes between a button and a drop-down on Tabelle1, one more on Tabelle2; rows are
// told apart by their macros. failOn names the shape or sheet that gets the rule.
QByteArray guardFixture(const QString& failOn, const QString& member, bool lost = false) {
    // Returns the fail clause only for the shape or sheet named by failOn and an empty string
    // otherwise, so exactly one place gets a rule. lost turns the failure into a lost engine.
    auto fail = [&](const char* name) {
        if (failOn != QLatin1String(name))
            return QString();
        return QStringLiteral(R"(, "fail": [{"member": "%1", "lost": %2}])")
            .arg(member, lost ? "true" : "false");
    };
    // Each control's macro equals its name, which is what macrosOf shows. All controls share one
    // position, so rows are told apart only by name.
    auto control = [&](const char* name, const char* kind) {
        return QStringLiteral(R"({"name": "%1", "control": "%2", "onAction": "%1", "left": 10,
                                  "top": 10, "width": 20, "height": 20%3})")
            .arg(QLatin1String(name), QLatin1String(kind), fail(name));
    };
    // The sheet's fail clause goes after its shapes array, so rules such as CheckBoxes or Cells
    // hit Tabelle1 itself, never a shape.
    return QStringLiteral(R"({"workbooks": [{"path": "/daten/Guard.xls", "sheets": [
        {"name": "Tabelle1", "shapes": [%1, %2, %3, %4]%5},
        {"name": "Tabelle2", "shapes": [%6]}]}]})")
        .arg(control("A", "CheckBox"), control("B", "CheckBox"), control("C", "DropDown"),
             control("D", "Button"), fail("Tabelle1"), control("E", "CheckBox"))
        .toUtf8();
}

// "Sheet|Art|OnAction" of each row.
QStringList macrosOf(const ReportList& list) {
    // Keeps only sheet, kind and macro per row, so the guard tests do not depend on addresses or
    // positions.
    QStringList rows;
    for (int row = 0; row < list.rows(); ++row)
        rows << QStringList{list.text(row, ControlsCol::SheetName),
                            list.text(row, ControlsCol::Art), list.text(row, ControlsCol::OnAction)}
                    .join(QLatin1Char('|'));
    return rows;
}

} // namespace

// Slots build their own engine and list; only the German default locale from initTestCase is
// shared.
class TestControlsInfos : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void kindsInOrderWithCaptionsAddressesAndRoundedNumbers() {
        MemoryEngine engine(kControls);
        RecordingContext ctx(engine.application());
        ReportList list(controlsColumns());

        // Rows follow the kinds' order (Button, CheckBox, DropDown, ListBox, Spinner, Label,
        // TextBox), not the shapes' order. The rectangle, the option button and the chart sheet
        // give no row, and the label's caption Hinweis is left out.
        getControlsInfos(ctx, list);

        // Positions round half to even: 48.75 gives 49, 12.5 gives 12, 13.5 gives 14, 300.5 gives
        // 300, 60.5 gives 60 and 17.25 gives 17. The check box ends at (280, 117.25), which lies
        // in column F (240 to 288) and row 10 (114.75 to 127.5), hence $F$10:$F$10. Schaltfläche 2
        // takes F20 from its given bottom-right cell, not from its corner.
        QCOMPARE(rowsOf(list), kControlRows);
        // One progress step per reported control, nine in all.
        QCOMPARE(ctx.steps, kControlRows.size());
    }

    void workbookWithoutControls() {
        MemoryEngine engine(R"({"workbooks": [{"sheets": [{"name": "Tabelle1",
            "shapes": [{"name": "Rechteck 1", "left": 1, "top": 1, "width": 5, "height": 5}]},
            {"name": "Diagramm1", "type": "chart"}]}]})");
        RecordingContext ctx(engine.application());
        ReportList list(controlsColumns());
        // A plain rectangle and a chart sheet are the only content, so the report stays empty and
        // counts no step.
        getControlsInfos(ctx, list);
        QCOMPARE(list.rows(), 0);
        QCOMPARE(ctx.steps, 0);
    }

    // A failing read ends only its kind on its sheet; the control being read gets no row.
    void eachKindWalkIsGuarded_data() {
        QTest::addColumn<QString>("failOn");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("steps");
        // Rows are expected per sheet in kind order: Button D, then check boxes A and B, then
        // drop-down C, then Tabelle2's check box E.
        const QString d = "Tabelle1|Button|D", a = "Tabelle1|CheckBox|A", c = "Tabelle1|DropDown|C",
                      e = "Tabelle2|CheckBox|E";
        // A failing caption on A ends the check-box walk on Tabelle1, so B is lost too. The count
        // of 4 includes A's step, taken before the failure.
        QTest::newRow("first check box's caption") << "A"
                                                   << "Caption" << QStringList{d, c, e} << 4;
        // B fails after A's row is in, so A stays and five steps are counted.
        QTest::newRow("second check box's macro") << "B"
                                                  << "OnAction" << QStringList{d, a, c, e} << 5;
        QTest::newRow("first check box's position") << "A"
                                                    << "Height" << QStringList{d, c, e} << 4;
        QTest::newRow("first check box's bottom-right cell")
            << "A"
            << "BottomRightCell.Columns.Count" << QStringList{d, c, e} << 4;
        // When the collection itself fails, no check box is visited, hence only three steps.
        QTest::newRow("the sheet's check boxes") << "Tabelle1"
                                                 << "CheckBoxes" << QStringList{d, c, e} << 3;
        // Failing Cells on the sheet hits every control there. Each kind's walk stops at its first
        // control after counting it, so D, A and C give three steps and E the fourth, and only E
        // gets a row.
        QTest::newRow("the sheet's cells") << "Tabelle1"
                                           << "Cells" << QStringList{e} << 4;
    }
    void eachKindWalkIsGuarded() {
        QFETCH(QString, failOn);
        QFETCH(QString, member);
        QFETCH(QStringList, expected);
        QFETCH(int, steps);
        MemoryEngine engine(guardFixture(failOn, member));
        RecordingContext ctx(engine.application());
        ReportList list(controlsColumns());

        getControlsInfos(ctx, list);

        QCOMPARE(macrosOf(list), expected);
        QCOMPARE(ctx.steps, steps);
    }

    void sheetFailuresEndTheReport() {
        MemoryEngine engine(R"({"workbooks": [{"sheets": [
            {"name": "Tabelle1", "shapes": [{"name": "S1", "control": "Button", "left": 1,
                                             "top": 1, "width": 5, "height": 5}]},
            {"name": "Tabelle2", "fail": [{"member": "Name", "message": "kaputt"}]}]}]})");
        RecordingContext ctx(engine.application());
        ReportList list(controlsColumns());
        // Reading a sheet's Name is outside the guards, so Tabelle2's failure ends the report as
        // an AutomationError. The Tabelle1 button row made before it remains.
        QVERIFY_THROWS_EXCEPTION(excel::AutomationError, getControlsInfos(ctx, list));
        QCOMPARE(list.rows(), 1);
    }

    void lostEngineIsNotSwallowedByTheGuard() {
        MemoryEngine engine(guardFixture("A", "OnAction", true));
        RecordingContext ctx(engine.application());
        ReportList list(controlsColumns());
        // Although A's OnAction sits inside the guarded check-box walk, a lost engine must escape
        // as EngineLostError. Only button D, walked first, has a row.
        QVERIFY_THROWS_EXCEPTION(excel::EngineLostError, getControlsInfos(ctx, list));
        QCOMPARE(macrosOf(list), QStringList{"Tabelle1|Button|D"});
    }

    void sortKeys_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("sortedMacros");
        // Order 0 keys by sheet and address joined with " - ". Addresses compare as text, so $C$5
        // comes before $F$10 and $F$20, and Tabelle2 comes last.
        QTest::newRow("nach Sheet-Name + Adresse")
            << 0 << "Tabelle1 - $C$5:$C$5" << QStringList{"Makro1", "Pruefe", "Makro2", "Makro3"};
        // Order 1 puts the kind in front with no separator, so the three buttons come before the
        // check box and keep the sheet-and-address order among themselves.
        QTest::newRow("nach Art + Sheet-Name + Adresse")
            << 1 << "ButtonTabelle1 - $C$5:$C$5"
            << QStringList{"Makro1", "Makro2", "Makro3", "Pruefe"};
    }
    void sortKeys() {
        QFETCH(int, order);
        QFETCH(QString, key);
        QFETCH(QStringList, sortedMacros);
        ReportList list(controlsColumns());
        // The rows are appended out of order, with Tabelle2 first, so the sort has work to do. Row
        // 1 is the Los button whose key is checked.
        for (const char* row : {"Tabelle2|$A$1:$A$1|Button|Drei|Makro3|0|0|30|10",
                                "Tabelle1|$C$5:$C$5|Button|Los|Makro1|49|12|60|40",
                                "Tabelle1|$F$10:$F$10|CheckBox|Aktiv|Pruefe|200|100|80|17",
                                "Tabelle1|$F$20:$F$20|Button|Zwei|Makro2|14|300|60|20"})
            list.appendRow(QString::fromUtf8(row).split(QLatin1Char('|')));
        const ReportList::SortKey sortKey = controlsSortKey(order);
        QCOMPARE(sortKey.text(list, 1), key);
        list.sort(sortKey);
        QStringList macros;
        for (int row = 0; row < list.rows(); ++row)
            macros << list.text(row, ControlsCol::OnAction);
        QCOMPARE(macros, sortedMacros);
    }

    // Nothing is selected or framed unless the workbook is shown and a row with a sheet and a
    // kind is selected, and the sheet could be activated.
    void locateDoesNothing_data() {
        QTest::addColumn<bool>("init");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("cells");
        QTest::addColumn<bool>("activates");
        QTest::addColumn<QStringList>("activated");
        // The second button's row from the report, on Tabelle1 at F20. Most cases change one thing
        // around it.
        const QString button = kControlRows[1];
        // init, state, row and activates switch the preconditions one at a time. The rows name
        // state 0 as not loaded, 1 as loaded but not shown, and use 2 for shown.
        QTest::newRow("no engine") << false << 2 << 0 << button << true << QStringList{};
        QTest::newRow("not loaded") << true << 0 << 0 << button << true << QStringList{};
        QTest::newRow("loaded, not shown") << true << 1 << 0 << button << true << QStringList{};
        QTest::newRow("no row selected") << true << 2 << -1 << button << true << QStringList{};
        QTest::newRow("no sheet name")
            << true << 2 << 0 << "|$F$20:$F$20|Button|Zwei|Makro2|14|300|60|20" << true
            << QStringList{};
        QTest::newRow("no kind") << true << 2 << 0
                                 << "Tabelle1|$F$20:$F$20||Zwei|Makro2|14|300|60|20" << true
                                 << QStringList{};
        // Only the last three rows get as far as activating Tabelle1. When activation fails,
        // nothing more happens.
        QTest::newRow("sheet not activated")
            << true << 2 << 0 << button << false << QStringList{"Tabelle1"};
        // Top 301 instead of 300 matches no control, so the sheet is activated but nothing is
        // selected or framed.
        QTest::newRow("no control with these numbers")
            << true << 2 << 0 << "Tabelle1|$F$20:$F$20|Button|Zwei|Makro2|14|301|60|20" << true
            << QStringList{"Tabelle1"};
        // A check box with the button's numbers is not found, so the kind must match as well as
        // the numbers.
        QTest::newRow("same numbers, other kind")
            << true << 2 << 0 << "Tabelle1|$F$20:$F$20|CheckBox|Zwei|Makro2|14|300|60|20" << true
            << QStringList{"Tabelle1"};
    }
    void locateDoesNothing() {
        QFETCH(bool, init);
        QFETCH(int, state);
        QFETCH(int, row);
        QFETCH(QString, cells);
        QFETCH(bool, activates);
        QFETCH(QStringList, activated);
        MemoryEngine engine(kControls);
        RecordingContext ctx(engine.application());
        ctx.init = init;
        ctx.state = state;
        ctx.activates = activates;
        ReportList list(controlsColumns());
        // The row is appended as text, so locate works from the list alone, without an earlier
        // report run.
        list.appendRow(cells.split(QLatin1Char('|')));
        // Clears the calls made while setting up, so that only calls made by locateControls are
        // counted.
        engine.clearCalls();

        locateControls(ctx, list, row);

        QCOMPARE(ctx.activated, activated);
        // No Select call and no highlight in any case.
        QCOMPARE(callsContaining(engine, ".Select"), 0);
        QVERIFY(ctx.highlights.isEmpty());
    }

    // The report's own rows find their controls again, also on a sheet not active yet and with
    // positions that were rounded.
    void locateSelectsAndFrames_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("sheet");
        // Row 0 reports left 49 for a control at 48.75, so the search must allow for the rounding.
        QTest::newRow("rounded left 48.75") << 0 << "Schaltfläche 1"
                                            << "Tabelle1";
        QTest::newRow("second of its kind") << 1 << "Schaltfläche 2"
                                            << "Tabelle1";
        QTest::newRow("check box") << 2 << "Kontrollkästchen 1"
                                   << "Tabelle1";
        // Row 8 lies on Tabelle2, so that sheet must be activated before its control can be
        // selected.
        QTest::newRow("other sheet") << 8 << "Schaltfläche 3"
                                     << "Tabelle2";
    }
    void locateSelectsAndFrames() {
        QFETCH(int, row);
        QFETCH(QString, selected);
        QFETCH(QString, sheet);
        MemoryEngine engine(kControls);
        RecordingContext ctx(engine.application());
        ReportList list(controlsColumns());
        // The rows come from a real report run over the same fixture, so row numbers match
        // kControlRows.
        getControlsInfos(ctx, list);

        locateControls(ctx, list, row);

        // Exactly the row's sheet is activated, and the engine then shows it as the active sheet
        // and the control as the selection.
        QCOMPARE(ctx.activated, QStringList{sheet});
        const Variant app = engine.application();
        QCOMPARE(app.get("ActiveSheet").get("Name").toString(), sheet);
        QCOMPARE(app.get("Selection").get("Name").toString(), selected);
        const QStringList cells = kControlRows[row].split(QLatin1Char('|'));
        // The frame is expected in the order top, left, width, height, taken from the row's
        // rounded numbers, not the control's exact ones.
        const std::array<int, 4> frame{
            cells[ControlsCol::Top].toInt(), cells[ControlsCol::Left].toInt(),
            cells[ControlsCol::Width].toInt(), cells[ControlsCol::Height].toInt()};
        QCOMPARE(ctx.highlights, (QList<std::array<int, 4>>{frame}));
    }
};

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestControlsInfos)
#include "tst_controlsinfos.moc"
