/*
 * Drives WorkbookCommands, the actions behind the window's open, close, show, sheet activation,
 * highlighting and progress display, against an in-memory spreadsheet engine that records each
 * automation call as a line. Fixture hands a MemoryEngine to ExcelHandler through a factory and
 * puts a RecordingHost in place of the window. The host's fields feed the commands their inputs
 * (chosen file, password) and record what the commands did (state, error boxes, progress,
 * highlights, tabs). Each test brings the fixture to a state, runs one command and then compares
 * the engine's call log, the host's records and the protocol lines. The factory is installed
 * globally for the lifetime of a Fixture.
 */
#include "AutomationError.h"
#include "ExcelHandler.h"
#include "MemoryEngine.h"
#include "RecordingHost.h"
#include "WorkbookCommands.h"

#include <memory>
#include <QRegularExpression>
#include <QtTest>

using excel::Variant;

namespace {

// kFehlt is never added to the engine, so opening it fails.
const QString kMappe = QStringLiteral("/daten/Mappe.xls");
const QString kZweite = QStringLiteral("/daten/Zweite.xls");
const QString kFehlt = QStringLiteral("/daten/fehlt.xls");

// Tabelle1 holds two cells, Daten is empty, and Geschützt is protected with "geheim", so only that
// password unprotects it.
const QByteArray kMappeJson = R"({"sheets": [
    {"name": "Tabelle1", "cells": {"B2": 1, "D5": 2}},
    {"name": "Daten"},
    {"name": "Geschützt", "password": "geheim"}]})";
const QByteArray kZweiteJson = R"({"sheets": [{"name": "Blatt"}]})";

// The exact calls that close a loaded workbook: alerts are turned off so Close asks nothing, the
// active workbook is closed, alerts are restored, and the engine is hidden. The order is compared
// exactly.
const QStringList kCloseCalls = {"Application.DisplayAlerts = False", "Application.ActiveWorkbook",
                                 "[Mappe.xls].Close", "Application.DisplayAlerts = True",
                                 "Application.Visible = False"};

// The lines a failed unprotect adds: a blank line, the stamped error (the stamp becomes "*"
// through linesFrom), and a hint line.
const QStringList kBlattschutz = {"", "* - Fehler: Blattschutz kann nicht aufgehoben werden!",
                                  "-> Blattschutzpasswort!"};

// The engine, its factory, a front end and the commands, connected.
struct Fixture {
    // mappe replaces the contents of Mappe.xls; application configures the engine's application
    // object, for example with failures. Both files are added before connectExcel, so the first
    // open finds them.
    explicit Fixture(const QByteArray& mappe = kMappeJson, const QByteArray& application = {})
        : engine(application), factory(std::make_shared<memengine::MemoryEngineFactory>(engine)) {
        engine.addFile(kMappe, mappe);
        engine.addFile(kZweite, kZweiteJson);
        // The factory is set before connectExcel so that the commands connect to this memory
        // engine.
        ExcelHandler::SetEngineFactory(factory);
        commands.connectExcel();
    }
    // Quits before removing the factory, so the commands end their connection while the factory is
    // still in place and no factory is left behind for the next test.
    ~Fixture() {
        commands.quitExcel();
        ExcelHandler::SetEngineFactory(nullptr);
    }

    // Reads through the factory, which is also what the lost-engine tests inspect for aliveness.
    QStringList log() const { return factory->engine().callLog(); }
    void clearLog() { factory->engine().clearCalls(); }
    Variant application() { return factory->engine().application(); }

    void open(const QString& path) {
        host.chosenFile = path;
        commands.menuOpenClick();
    }
    // Loaded (1) or shown (2) with Mappe.xls; nothing loaded for 0.
    void bringTo(int state) {
        if (state >= 1)
            open(kMappe);
        if (state == 2)
            commands.btnShowClick();
        QCOMPARE(int(host.state), state);
        clearLog();
    }

    memengine::MemoryEngine engine;
    std::shared_ptr<memengine::MemoryEngineFactory> factory;
    RecordingHost host;
    // Declared after host, so the host already exists when the commands bind to it.
    WorkbookCommands commands{host};
};

// Protocol lines from index on, with the time stamps replaced by "*".
QStringList linesFrom(const Protocol& protocol, qsizetype from) {
    // Matches a leading "dd.mm.yyyy hh:mm:ss - " stamp, so expectations do not depend on the
    // clock.
    static const QRegularExpression stamp(
        QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d - "));
    // Keeps only the lines added after the caller counted the protocol before the command.
    QStringList lines = protocol.lines().mid(from);
    for (QString& line : lines)
        line.replace(stamp, QStringLiteral("* - "));
    return lines;
}

// The host records of one whole open: the maximum 10002 is 5 * 2000 + 2, and the done counts rise
// by 5 from 6 (1 + 5) to 26, one per step after "Namen ermitteln".
QStringList progressOfWholeAnalysis() {
    return {"start Workbook analysieren|Datei laden|10002",
            "subtitle Allg. Daten",
            "subtitle Namen ermitteln",
            "done 6",
            "subtitle Charts ermitteln",
            "done 11",
            "subtitle VBA-Namen ermitteln",
            "done 16",
            "subtitle Sharpes ermitteln",
            "done 21",
            "subtitle Controls ermitteln",
            "done 26",
            "end"};
}

} // namespace

class TestWorkbookCommands : public QObject {
    Q_OBJECT

private slots:
    // Every open starts from a loaded workbook with results on screen.
    void open_data() {
        // Engine configuration for the application object, here only used to inject a failure.
        QTest::addColumn<QByteArray>("application");
        QTest::addColumn<QString>("chosen"); // "<cancel>": the dialog is cancelled
        QTest::addColumn<bool>("completes");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("fullFileName");
        // The blank workbook an open adds is closed again: only the opened one stays.
        QTest::addColumn<int>("workbooksOpen");
        // A file chosen that does not open: the reason in an error box and the protocol, and
        // nothing of the workbook before.
        QTest::addColumn<bool>("refused");
        // Zweite.xls replaces Mappe.xls, and one workbook remains after the blank one is closed.
        QTest::newRow("completed")
            << QByteArray() << kZweite << true << "Zweite.xls" << kZweite << 1 << false;
        // The loaded workbook was already closed before the dialog, yet the file names of
        // Mappe.xls stay on screen and nothing is open.
        QTest::newRow("cancelled")
            << QByteArray() << "<cancel>" << false << "Mappe.xls" << kMappe << 0 << false;
        // An empty path is treated like a cancelled dialog, except that the names are cleared.
        QTest::newRow("empty path") << QByteArray() << "" << false << ""
                                    << "" << 0 << false;
        // calls [2] fails only the second Workbooks.Add; the first was used by bringTo's open, so
        // it is the open under test that cannot add its blank workbook.
        QTest::newRow("blank workbook refused")
            << QByteArray(R"({"fail": [{"member": "Workbooks.Add", "calls": [2]}]})") << kZweite
            << false << "Zweite.xls" << kZweite << 0 << true;
        QTest::newRow("file refused")
            << QByteArray() << kFehlt << false << "fehlt.xls" << kFehlt << 0 << true;
    }
    void open() {
        QFETCH(QByteArray, application);
        QFETCH(QString, chosen);
        QFETCH(bool, completes);
        QFETCH(QString, fileName);
        QFETCH(QString, fullFileName);
        QFETCH(int, workbooksOpen);
        QFETCH(bool, refused);
        Fixture f(kMappeJson, application);
        f.bringTo(1);
        // Marks the state before the open: a refused open must drop these lines, a cancelled one
        // must keep them.
        f.commands.protocol().append(QStringLiteral("vorher"));
        f.commands.lists()[ListId::Formeln].appendRow(
            {QStringLiteral("Tabelle1"), QStringLiteral("$A$1")});
        const QStringList protocolBefore = f.commands.protocol().lines();
        f.host.progressLog.clear();
        f.host.tabs.clear();

        QStringList logAtDialog;
        // Captures the log when the dialog comes up, which shows that the close calls ran before
        // it.
        f.host.onChoose = [&] { logAtDialog = f.log(); };
        // std::nullopt makes the host's dialog report a cancel.
        f.host.chosenFile = chosen == "<cancel>" ? std::nullopt : std::optional<QString>(chosen);
        f.commands.menuOpenClick();

        // The loaded workbook is closed without a prompt and the engine hidden, before the
        // dialog comes up.
        QCOMPARE(logAtDialog, kCloseCalls);
        QCOMPARE(f.host.fileName, fileName);
        QCOMPARE(f.host.fullFileName, fullFileName);
        QCOMPARE(f.application().get("Workbooks").get("Count").toInt(), workbooksOpen);
        QCOMPARE(f.host.errors.size(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(int(f.host.state), int(enNotLoaded));
            // A refused open starts and ends the progress display with no step in between.
            QCOMPARE(f.host.progressLog,
                     (QStringList{"start Workbook analysieren|Datei laden|10002", "end"}));
            const QStringList lines = f.commands.protocol().lines();
            // The protocol holds only two lines, and the last one carries the same text as the
            // error box.
            QCOMPARE(lines.size(), 2);
            QVERIFY(lines[1].endsWith(QStringLiteral(" - Fehler: ") + f.host.errors.first()));
            QCOMPARE(f.commands.lists()[ListId::Formeln].rows(), 0);
        } else if (completes) {
            QCOMPARE(int(f.host.state), int(enLoaded));
            // The host was switched to the first tab exactly once.
            QCOMPARE(f.host.tabs, QList<int>{0});
            QCOMPARE(f.host.progressLog, progressOfWholeAnalysis());
            // The new analysis replaces the old lines; index 2 names Zweite's only sheet.
            QCOMPARE(f.commands.protocol().lines().value(0), "Allgemeine Informationen:");
            QCOMPARE(f.commands.protocol().lines().value(2), "1. Sheet-Name: Blatt");
            QCOMPARE(f.commands.lists()[ListId::Formeln].rows(), 0);
            QCOMPARE(f.application().get("ActiveWorkbook").get("Name").toString(), "Zweite.xls");
            // The analysis leaves the engine hidden.
            QVERIFY(!f.application().get("Visible").toBool());
        } else {
            QCOMPARE(int(f.host.state), int(enNotLoaded));
            QVERIFY(f.host.tabs.isEmpty());
            QVERIFY(f.host.progressLog.isEmpty());
            QCOMPARE(f.commands.protocol().lines(), protocolBefore);
            QCOMPARE(f.commands.lists()[ListId::Formeln].rows(), 1);
        }
    }

    // 5 units a step, one over, of 5 * 2000 + 2.
    void progressFigures_data() {
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("last");
        // Worked figures: one step gives 1 + 5 = 6, seven give 1 + 35 = 36, and 2000 give 1 +
        // 10000 = 10001, one short of the maximum 10002.
        QTest::newRow("none") << 0 << "start Titel|Untertitel|10002";
        QTest::newRow("one") << 1 << "done 6";
        QTest::newRow("seven") << 7 << "done 36";
        QTest::newRow("full capacity") << 2000 << "done 10001";
    }
    void progressFigures() {
        QFETCH(int, steps);
        QFETCH(QString, last);
        Fixture f;
        f.commands.startProgress(QStringLiteral("Titel"), QStringLiteral("Untertitel"), 2000);
        for (int i = 0; i < steps; ++i)
            f.commands.progressStep();
        // Each step adds exactly one record after the start record.
        QCOMPARE(f.host.progressLog.size(), steps + 1);
        QCOMPARE(f.host.progressLog.last(), last);
    }

    // Steps before startProgress record nothing and advance nothing: after the start, the first
    // step still reports 6. Maximum 500 becomes 5 * 500 + 2 = 2502.
    void progressStepWithoutRunCountsNothing() {
        Fixture f;
        f.commands.progressStep();
        f.commands.progressStep();
        QVERIFY(f.host.progressLog.isEmpty());
        f.commands.startProgress(QStringLiteral("Titel"), QString(), 500);
        f.commands.progressStep();
        QCOMPARE(f.host.progressLog, (QStringList{"start Titel||2502", "done 6"}));
    }

    // A report that lets a failure escape ends the analysis there: the failure reaches the
    // window's error box, the workbook stays loaded, the lines so far stay, and the progress
    // display does not stay up.
    void reportFailureEndsTheAnalysis() {
        // Only Daten fails, on Name, so Tabelle1 is reported in full before the throw.
        Fixture f(R"({"sheets": [{"name": "Tabelle1"},
                                 {"name": "Daten", "fail": [{"member": "Name"}]}]})");
        f.host.chosenFile = kMappe;
        QVERIFY_THROWS_EXCEPTION(excel::AutomationError, f.commands.menuOpenClick());
        // The progress display is ended even though the exception escapes.
        QCOMPARE(f.host.progressLog, (QStringList{"start Workbook analysieren|Datei laden|10002",
                                                  "subtitle Allg. Daten", "end"}));
        QCOMPARE(int(f.host.state), int(enLoaded));
        const QStringList lines = f.commands.protocol().lines();
        QCOMPARE(lines.value(2), "1. Sheet-Name: Tabelle1");
        // The last line belongs to Tabelle1, so nothing of Daten was written.
        QCOMPARE(lines.last(), "- Anzahl QueryTables auf dem Sheet: 0");
    }

    void close_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("calls");
        // With nothing loaded, closing only hides the engine.
        QTest::newRow("not loaded") << 0 << QStringList{"Application.Visible = False"};
        QTest::newRow("loaded") << 1 << kCloseCalls;
        QTest::newRow("shown") << 2 << kCloseCalls;
    }
    void close() {
        QFETCH(int, state);
        QFETCH(QStringList, calls);
        Fixture f;
        f.bringTo(state);
        // Snapshot taken to show that closing keeps results and names.
        const QStringList protocol = f.commands.protocol().lines();
        const QString fullFileName = f.host.fullFileName;
        f.commands.menuCloseClick();
        QCOMPARE(f.log(), calls);
        QCOMPARE(int(f.host.state), int(enNotLoaded));
        // Results and file names stay.
        QCOMPARE(f.commands.protocol().lines(), protocol);
        QCOMPARE(f.host.fullFileName, fullFileName);
    }

    void show_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QByteArray>("mappe");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("stateAfter");
        QTest::addColumn<bool>("visibleAfter");
        QTest::addColumn<QStringList>("protocolAdded");
        QTest::addColumn<QStringList>("calls"); // empty: not checked
        // The first sheet is protected, so the password reaches the sheet that show activates.
        const QByteArray protectedFirst =
            R"({"sheets": [{"name": "Tabelle1", "password": "geheim"}]})";
        // Show makes the engine visible, activates sheet 1 by index, reads Saved, unprotects with
        // the host's password, sets the outline to levels 2, 2 and ends with Saved = True.
        QTest::newRow("loaded, empty password")
            << 1 << kMappeJson << "" << 2 << true << QStringList()
            << QStringList{"Application.Visible = True",
                           "Application.ActiveWorkbook",
                           "[Mappe.xls].Sheets",
                           "[Mappe.xls].Sheets.Item(1)",
                           "[Mappe.xls]Tabelle1.Activate",
                           "Application.ActiveWorkbook",
                           "[Mappe.xls].Saved",
                           "[Mappe.xls].ActiveSheet",
                           "[Mappe.xls]Tabelle1.Unprotect(\"\")",
                           "[Mappe.xls]Tabelle1.Outline",
                           "[Mappe.xls]Tabelle1.Outline.ShowLevels(2, 2)",
                           "[Mappe.xls].Saved = True"};
        QTest::newRow("loaded, right password")
            << 1 << protectedFirst << "geheim" << 2 << true << QStringList() << QStringList();
        // A wrong password still leaves the workbook shown; only the Blattschutz lines are added.
        QTest::newRow("loaded, wrong password")
            << 1 << protectedFirst << "falsch" << 2 << true << kBlattschutz << QStringList();
        // An outline failure adds the same lines as a wrong password.
        QTest::newRow("loaded, outline fails")
            << 1 << QByteArray(R"({"sheets": [{"name": "Tabelle1",
                               "fail": [{"member": "Outline.ShowLevels"}]}]})")
            << "" << 2 << true << kBlattschutz << QStringList();
        // If activation fails, the state stays loaded but the engine stays visible, and the
        // exception's message goes to the protocol.
        QTest::newRow("loaded, first sheet cannot be activated")
            << 1 << QByteArray(R"({"sheets": [{"name": "Tabelle1",
                               "fail": [{"member": "Activate", "message": "geht nicht"}]}]})")
            << "" << 1 << true << QStringList{"", "* - Exception: geht nicht"} << QStringList();
        // A second show hides again, with a single call.
        QTest::newRow("shown") << 2 << kMappeJson << "" << 1 << false << QStringList()
                               << QStringList{"Application.Visible = False"};
    }
    void show() {
        QFETCH(int, state);
        QFETCH(QByteArray, mappe);
        QFETCH(QString, password);
        QFETCH(int, stateAfter);
        QFETCH(bool, visibleAfter);
        QFETCH(QStringList, protocolAdded);
        QFETCH(QStringList, calls);
        Fixture f(mappe);
        f.bringTo(state);
        f.host.password = password;
        const qsizetype before = f.commands.protocol().lines().size();
        f.commands.btnShowClick();
        // An empty calls column means the log is not checked for that row.
        if (!calls.isEmpty())
            QCOMPARE(f.log(), calls);
        QCOMPARE(int(f.host.state), stateAfter);
        QCOMPARE(linesFrom(f.commands.protocol(), before), protocolAdded);
        QCOMPARE(f.application().get("Visible").toBool(), visibleAfter);
        // No row opens an error box: show reports its failures in the protocol only.
        QVERIFY(f.host.errors.isEmpty());
    }

    // Without a workbook, show opens an error box and never calls the engine.
    void showWithoutWorkbookAsksForOne() {
        Fixture f;
        f.commands.btnShowClick();
        QCOMPARE(f.host.errors, QStringList{"Bitte Excel-Datei laden!"});
        QCOMPARE(int(f.host.state), int(enNotLoaded));
        QVERIFY(f.log().isEmpty());
    }

    void showTwiceShowsAndHides() {
        Fixture f;
        f.bringTo(1);
        QList<int> lamps;
        f.commands.btnShowClick();
        lamps << f.host.state;
        f.commands.btnShowClick();
        lamps << f.host.state;
        // Each click toggles between shown and loaded.
        QCOMPARE(lamps, (QList<int>{enShown, enLoaded}));
    }

    // The workbook is shown with Tabelle1 active.
    void activateSheet_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("stateAfter");
        QTest::addColumn<QStringList>("protocolAdded");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("highlight");
        // Naming the active sheet only reads its name: no activation and no clearing of the
        // highlight.
        QTest::newRow("the active sheet")
            << "Tabelle1"
            << "" << true << 2 << QStringList()
            << QStringList{"Application.ActiveWorkbook", "[Mappe.xls].ActiveSheet",
                           "[Mappe.xls]Tabelle1.Name"}
            << QStringList();
        // Changing sheets activates the sheet by name, uses outline levels 3, 3 instead of show's
        // 2, 2, and clears the highlight once.
        QTest::newRow("another sheet") << "Daten"
                                       << "pw" << true << 2 << QStringList()
                                       << QStringList{"Application.ActiveWorkbook",
                                                      "[Mappe.xls].ActiveSheet",
                                                      "[Mappe.xls]Tabelle1.Name",
                                                      "Application.ActiveWorkbook",
                                                      "[Mappe.xls].Sheets",
                                                      "[Mappe.xls].Sheets.Item(\"Daten\")",
                                                      "[Mappe.xls]Daten.Activate",
                                                      "Application.ActiveWorkbook",
                                                      "[Mappe.xls].Saved",
                                                      "[Mappe.xls].ActiveSheet",
                                                      "[Mappe.xls]Daten.Unprotect(\"pw\")",
                                                      "[Mappe.xls]Daten.Outline",
                                                      "[Mappe.xls]Daten.Outline.ShowLevels(3, 3)",
                                                      "[Mappe.xls].Saved = True"}
                                       << QStringList{"clear"};
        // A wrong password still returns true and leaves the workbook shown.
        QTest::newRow("another sheet, wrong password")
            << "Geschützt"
            << "falsch" << true << 2 << kBlattschutz << QStringList() << QStringList{"clear"};
        // An unknown sheet returns false, drops back to loaded and hides the engine, as the final
        // check verifies.
        QTest::newRow("unknown sheet")
            << "Fehlt"
            << "" << false << 1
            << QStringList{"", "* - Exception: Index außerhalb des gültigen Bereichs"}
            << QStringList() << QStringList{"clear"};
        // Letter case counts for the command: the active sheet under another spelling is a sheet
        // change; the workbook then finds the sheet ignoring case, as Excel does.
        QTest::newRow("active sheet in lower case")
            << "tabelle1"
            << "" << true << 2 << QStringList() << QStringList() << QStringList{"clear"};
    }
    void activateSheet() {
        QFETCH(QString, sheet);
        QFETCH(QString, password);
        QFETCH(bool, answer);
        QFETCH(int, stateAfter);
        QFETCH(QStringList, protocolAdded);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, highlight);
        Fixture f;
        f.bringTo(2);
        f.host.password = password;
        const qsizetype before = f.commands.protocol().lines().size();
        QCOMPARE(f.commands.activateSheet(sheet), answer);
        if (!calls.isEmpty())
            QCOMPARE(f.log(), calls);
        QCOMPARE(int(f.host.state), stateAfter);
        QCOMPARE(linesFrom(f.commands.protocol(), before), protocolAdded);
        QCOMPARE(f.host.highlightLog, highlight);
        // A failed activation hides the engine.
        QCOMPARE(f.application().get("Visible").toBool(), answer);
    }

    // While only loaded, activateSheet answers true without calling the engine.
    void activateSheetOnlyWhenShown() {
        Fixture f;
        f.bringTo(1);
        QVERIFY(f.commands.activateSheet(QStringLiteral("Daten")));
        QVERIFY(f.log().isEmpty());
    }

    // After quitExcel every command does nothing: no dialog, no error box, no engine call.
    void withoutConnectionNothingHappens() {
        Fixture f;
        f.commands.quitExcel();
        f.clearLog();
        f.host.chosenFile = kMappe;
        f.commands.menuOpenClick();
        f.commands.menuCloseClick();
        f.commands.btnShowClick();
        // Forced to enShown so that activateSheet passes its shown check and only the missing
        // connection can explain the empty log.
        f.host.state = enShown;
        QVERIFY(f.commands.activateSheet(QStringLiteral("Daten")));
        QCOMPARE(f.host.chooseCalls, 0);
        QVERIFY(f.host.errors.isEmpty());
        QVERIFY(f.log().isEmpty());
    }

    void highlightArea_data() {
        QTest::addColumn<bool>("activePane");
        QTest::addColumn<QString>("drawn");
        // 50 + 10 * 1.5; 100 + 20 * 1.5; 50 + (10 + 40 - 1) * 1.5 = 123.5; 100 + 49 * 1.5
        // = 173.5, both halves to the even neighbour.
        QTest::newRow("on the active pane") << true << "draw 65,130,124,174";
        // The pixels are the same either way; only the object that converts them differs.
        QTest::newRow("on the window") << false << "draw 65,130,124,174";
    }
    void highlightArea() {
        QFETCH(bool, activePane);
        QFETCH(QString, drawn);
        // The window's origin, scale and whether it has an active pane feed the conversions.
        Fixture f(QStringLiteral(R"({"sheets": [{"name": "Tabelle1"}],
                    "window": {"originX": 100, "originY": 50, "pixelsPerPoint": 1.5,
                               "activePane": %1}})")
                      .arg(activePane ? "true" : "false")
                      .toUtf8());
        f.bringTo(2);
        f.commands.highlightArea(10, 20, 30, 40);
        QCOMPARE(f.host.highlightLog, QStringList{drawn});
        const QStringList conversions =
            f.log().filter(QRegularExpression(QStringLiteral("PointsToScreenPixels")));
        QCOMPARE(conversions.size(), 4);
        // All four conversions go through the active pane when there is one, and none do
        // otherwise.
        QCOMPARE(conversions.filter(QStringLiteral(".ActivePane.")).size(), activePane ? 4 : 0);
        // Order: top Y from 10, left X from 20, then bottom Y 10 + 40 - 1 = 49 and right X 20 + 30
        // - 1 = 49, each edge inclusive.
        QVERIFY(conversions[0].endsWith(QStringLiteral("PointsToScreenPixelsY(10)")));
        QVERIFY(conversions[1].endsWith(QStringLiteral("PointsToScreenPixelsX(20)")));
        QVERIFY(conversions[2].endsWith(QStringLiteral("PointsToScreenPixelsY(49)")));
        QVERIFY(conversions[3].endsWith(QStringLiteral("PointsToScreenPixelsX(49)")));
    }

    void highlightAreaFailureReachesTheCaller() {
        // Every access to ActiveWindow fails, so the first conversion throws.
        Fixture f(R"({"sheets": [{"name": "Tabelle1"}]})",
                  R"({"fail": [{"member": "ActiveWindow"}]})");
        f.bringTo(2);
        QVERIFY_THROWS_EXCEPTION(excel::AutomationError, f.commands.highlightArea(1, 1, 1, 1));
        // Nothing is drawn when a conversion fails.
        QVERIFY(f.host.highlightLog.isEmpty());
    }

    // Wherever the engine dies, the command ends with one line, no workbook counts as loaded,
    // and the next open starts a fresh engine.
    void engineLost_data() {
        QTest::addColumn<QByteArray>("mappe");
        QTest::addColumn<int>("stage"); // 0 open, 1 show, 2 activate another sheet
        // "lost" makes the engine die at that member instead of only failing the call.
        QTest::newRow("during the analysis") << QByteArray(R"({"sheets": [{"name": "Tabelle1"}],
                             "fail": [{"member": "Sheets.Item.Name", "lost": true}]})")
                                             << 0;
        QTest::newRow("showing") << QByteArray(R"({"sheets": [{"name": "Tabelle1",
                                          "fail": [{"member": "Activate", "lost": true}]}]})")
                                 << 1;
        QTest::newRow("activating a sheet") << QByteArray(R"({"sheets": [{"name": "Tabelle1"},
                                         {"name": "Daten",
                                          "fail": [{"member": "Activate", "lost": true}]}]})")
                                            << 2;
    }
    void engineLost() {
        QFETCH(QByteArray, mappe);
        QFETCH(int, stage);
        Fixture f(mappe);
        f.open(kMappe);
        if (stage >= 1)
            f.commands.btnShowClick();
        if (stage == 2)
            QVERIFY(!f.commands.activateSheet(QStringLiteral("Daten")));

        // After the loss the engine is dead, nothing counts as loaded, the progress display is
        // down, exactly one exception line is written, and no error box appears.
        QVERIFY(!f.factory->engine().isAlive());
        QCOMPARE(int(f.host.state), int(enNotLoaded));
        QVERIFY(!f.host.running);
        const QStringList exceptions = f.commands.protocol().lines().filter(" - Exception: ");
        QCOMPARE(exceptions.size(), 1);
        QVERIFY2(exceptions[0].endsWith(
                     "Exception: Die Verbindung zur Tabellenkalkulation ist abgebrochen: Die "
                     "Tabellenkalkulation antwortet nicht mehr. Die Arbeitsmappe ist nicht mehr "
                     "geladen; beim nächsten Öffnen wird die Tabellenkalkulation neu gestartet."),
                 qPrintable(exceptions[0]));
        QVERIFY(f.host.errors.isEmpty());

        // The next open starts a fresh engine, and its log begins with Workbooks, so no close of
        // the dead workbook is attempted.
        f.open(kZweite);
        QVERIFY(f.factory->engine().isAlive());
        QCOMPARE(int(f.host.state), int(enLoaded));
        QCOMPARE(f.commands.protocol().lines().value(2), "1. Sheet-Name: Blatt");
        QVERIFY(f.log().startsWith("Application.Workbooks"));
    }

    void engineThatCannotBeRestartedIsReported() {
        Fixture f(R"({"sheets": [{"name": "Tabelle1"}],
                      "fail": [{"member": "Sheets.Count", "lost": true}]})");
        f.open(kMappe);
        // The factory now fails to build an engine, with this message.
        f.factory->setFailure(QStringLiteral("soffice fehlt"));
        f.open(kZweite);
        QCOMPARE(f.host.errors,
                 QStringList{"Die Tabellenkalkulation konnte nicht neu gestartet werden.\n"
                             "soffice fehlt"});
        // Only the first open showed the dialog; the failed restart ends the second open before
        // it.
        QCOMPARE(f.host.chooseCalls, 1);
        QCOMPARE(int(f.host.state), int(enNotLoaded));
    }
};

QTEST_GUILESS_MAIN(TestWorkbookCommands)
#include "tst_workbookcommands.moc"
