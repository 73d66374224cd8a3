// The differences the workbooks' formats cause, taken apart from the rest: which difference,
// between which formats, is the formats' and which is not; a format by a workbook's name; and
// diff with --format-apart on two inventory files, as text and JSON, with its exit status.
#include "DiffRun.h"
#include "ExitStatus.h"
#include "FormatCausedDifferences.h"
#include "InventoryDiff.h"
#include "InventoryReading.h"
#include "TerminalProgressDisplay.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace diff;

// Registering the types lets them serve as QTest data columns.
Q_DECLARE_METATYPE(diff::InventoryRecord)
Q_DECLARE_METATYPE(diff::WorkbookFormat)

namespace {

// Each list's columns, in the order the "|"-separated cells of a Book row use.
const QStringList kNames = {"Name", "Typ", "Anzahl", "Sheet-Name", "Adresse"};
const QStringList kVba = {"Name", "Typ", "Modul", "Code-Beginn", "Code Zeilenanz."};
const QStringList kControls = {"Sheet-Name", "Adresse", "Art",   "Caption", "OnAction",
                               "Left",       "Top",     "Width", "Height"};
const QStringList kShapes = {"Name", "Sheet-Name", "Left", "Top", "Width", "Height"};
const QStringList kCharts = {"Code-Name", "Chart-Titel", "Chart-Typ", "Sheet-Name", "Formeln"};
const QStringList kFormulas = {"Sheet-Name", "Adresse", "Formel", "Error"};

// The name row of the procedure that kButton's OnAction calls; the .ods cases change its Typ.
const QString kProcedure = "Modul1.Start|NotXLM|0||";
const QString kRange = "Werte|Range|3|Daten|$A$1:$A$3";
// A button on Daten at $E$4 calling Modul1.Start, at Left 200, Top 20, Width 80, Height 25.
const QString kButton = "Daten|$E$4:$E$4|Button|Los|Modul1.Start|200|20|80|25";
// A shape with the button's position and size; the cases treat a shape at that place as the
// button's own.
const QString kButtonShape = "Start|Daten|200|20|80|25";
// A shape unrelated to the button, kept by every format.
const QString kRectangle = "Rechteck 1|Daten|12|60|100|50";

// A workbook's inventory in short: per list its rows, cells separated by "|", and protocol lines.
struct Book {
    QStringList names, vba, controls, shapes, charts, formulas;
    QStringList protocol;

    // Always adds all six lists, even empty ones, so both sides carry the same lists and columns.
    InventoryRecord record() const {
        // Fields in the order file, error, protocol, lists; error stays empty.
        InventoryRecord record{QStringLiteral("x"), {}, protocol, {}};
        const auto add = [&record](const char* list, const QStringList& columns,
                                   const QStringList& rows) {
            ListTable table{QLatin1String(list), columns, {}};
            // split keeps empty parts, so kProcedure gives five cells, two of them empty.
            for (const QString& row : rows)
                table.rows.push_back(row.split(QLatin1Char('|')));
            record.lists.push_back(table);
        };
        add("names", kNames, names);
        add("vba", kVba, vba);
        add("controls", kControls, controls);
        add("shapes", kShapes, shapes);
        add("charts", kCharts, charts);
        add("formulas", kFormulas, formulas);
        return record;
    }
};

// The protocol of sheet "Daten" with these counts, then the workbook's.
QStringList protocolOf(const QStringList& sheetCounts, const QStringList& workbookCounts) {
    // Index 0 is the header, 2 the sheet line, 3 to 6 the four sheet counts the cases pass, 7 a
    // blank and 8 the workbook count; the cases rely on these positions for protocol[3], [6] and
    // last().
    return QStringList{"Allgemeine Informationen:", "", "1. Sheet-Name: Daten"} + sheetCounts +
           QStringList{""} + workbookCounts;
}

// "apart <difference>" or "rest <difference>", in the order of the differences.
QStringList sorted(const SeparatedDifferences& separated) {
    // kinds is indexed by int(kind), so it assumes the enum's order added, removed, changed.
    const auto rowText = [](const RowDifference& row) {
        static const char* kinds[] = {"added", "removed", "changed"};
        return QStringLiteral("%1 %2 %3")
            .arg(row.list, QLatin1String(kinds[int(row.kind)]), row.key.join(QLatin1Char('/')));
    };
    const auto countText = [](const CountDifference& count) {
        return QStringLiteral("count %1/%2").arg(count.sheet, count.label);
    };
    // All rows come before all counts, so a rest row can precede an apart count.
    QStringList lines;
    for (const RowDifference& row : separated.byFormats.rows)
        lines << "apart " + rowText(row);
    for (const RowDifference& row : separated.rest.rows)
        lines << "rest " + rowText(row);
    for (const CountDifference& count : separated.byFormats.counts)
        lines << "apart " + countText(count);
    for (const CountDifference& count : separated.rest.counts)
        lines << "rest " + countText(count);
    return lines;
}

struct RunResult {
    int status;
    QByteArray out;
};

// Output goes to a buffer, errors to a buffer that is dropped; only the status and the output are
// kept.
RunResult run(const QString& oldPath, const QString& newPath, DiffOutput output) {
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    TerminalProgressDisplay progress;
    const int status = runDiff(oldPath, newPath, output, out, err, progress);
    return {status, out.data()};
}

// A file that cannot be written aborts the whole run; opening WriteOnly truncates, so writing the
// same name again replaces the file.
QString writeJson(const QTemporaryDir& dir, const QString& name, const QJsonObject& inventory) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(file.fileName()));
    file.write(QJsonDocument(inventory).toJson());
    return file.fileName();
}

} // namespace

class TestFormatCausedDifferences : public QObject {
    Q_OBJECT

private slots:
    void separates_data() {
        using F = WorkbookFormat;
        // Each case gives both inventories with their formats and the expected apart and rest
        // lines from sorted.
        QTest::addColumn<InventoryRecord>("before");
        QTest::addColumn<WorkbookFormat>("oldFormat");
        QTest::addColumn<InventoryRecord>("after");
        QTest::addColumn<WorkbookFormat>("newFormat");
        QTest::addColumn<QStringList>("expected");

        // The designated initializers must follow the members' declaration order: names, vba,
        // controls, shapes, charts, formulas, protocol.
        const Book xls{.names = {kProcedure, kRange},
                       .vba = {"Start|Sub|Modul1|1|3"},
                       .controls = {kButton},
                       .shapes = {kRectangle, kButtonShape},
                       .protocol = protocolOf({"- Anzahl Shapes: 2", "- Anzahl Buttons: 1",
                                               "- Anzahl Rectangles: 1",
                                               "- Anzahl DrawingObjects auf dem Sheet: 2"},
                                              {"- Anzahl Namen im Workbook: 2"})};
        // What LibreOffice's .xlsx of it holds.
        const Book xlsx{.names = {kRange},
                        .shapes = {kRectangle},
                        .protocol = protocolOf({"- Anzahl Shapes: 1", "- Anzahl Buttons: 0",
                                                "- Anzahl Rectangles: 0",
                                                "- Anzahl DrawingObjects auf dem Sheet: 1"},
                                               {"- Anzahl Namen im Workbook: 1"})};
        // Rows are keyed as names by Name, vba by module/procedure, controls by sheet/type/address
        // and shapes by sheet/name; counts by sheet and label, empty sheet for the workbook.
        const QStringList everything = {"apart names removed Modul1.Start",
                                        "apart vba removed Modul1/Start",
                                        "apart controls removed Daten/Button/$E$4:$E$4",
                                        "apart shapes removed Daten/Start",
                                        "apart count Daten/Anzahl Shapes",
                                        "apart count Daten/Anzahl Buttons",
                                        "apart count Daten/Anzahl Rectangles",
                                        "apart count Daten/Anzahl DrawingObjects auf dem Sheet",
                                        "apart count /Anzahl Namen im Workbook"};
        QTest::newRow(".xls to .xlsx: all the formats'")
            << xls.record() << F::Xls << xlsx.record() << F::Xlsx << everything;

        // Restoring the VBA removes the vba difference, so element 1 is dropped from the
        // expectation.
        Book xlsm = xlsx;
        xlsm.vba = xls.vba;
        QTest::newRow(".xls to .xlsm: the same but the VBA, which stays")
            << xls.record() << F::Xls << xlsm.record() << F::Xlsm
            << everything.mid(0, 1) + everything.mid(2);

        // With the procedure gone from an .xlsm, which holds VBA, the removal moves to the rest;
        // as a row it sits after the apart rows and before every count.
        xlsm.vba = {};
        QTest::newRow(".xlsm holds VBA: a procedure gone is no format's")
            << xls.record() << F::Xls << xlsm.record() << F::Xlsm
            << everything.mid(0, 1) + everything.mid(2, 2) +
                   QStringList{"rest vba removed Modul1/Start"} + everything.mid(4);

        // The same separation with kinds reversed, since the .xls side now has what the .xlsx
        // lacks.
        QTest::newRow("the other way round: .xlsx to .xls")
            << xlsx.record() << F::Xlsx << xls.record() << F::Xls
            << QStringList{"apart names added Modul1.Start",
                           "apart vba added Modul1/Start",
                           "apart controls added Daten/Button/$E$4:$E$4",
                           "apart shapes added Daten/Start",
                           "apart count Daten/Anzahl Shapes",
                           "apart count Daten/Anzahl Buttons",
                           "apart count Daten/Anzahl Rectangles",
                           "apart count Daten/Anzahl DrawingObjects auf dem Sheet",
                           "apart count /Anzahl Namen im Workbook"};

        // Where nothing is set apart, the same nine differences all stay in the rest.
        const QStringList allInTheRest{"rest names removed Modul1.Start",
                                       "rest vba removed Modul1/Start",
                                       "rest controls removed Daten/Button/$E$4:$E$4",
                                       "rest shapes removed Daten/Start",
                                       "rest count Daten/Anzahl Shapes",
                                       "rest count Daten/Anzahl Buttons",
                                       "rest count Daten/Anzahl Rectangles",
                                       "rest count Daten/Anzahl DrawingObjects auf dem Sheet",
                                       "rest count /Anzahl Namen im Workbook"};
        // Equal formats on both sides give the same differences, none set apart.
        QTest::newRow("same format: nothing apart")
            << xls.record() << F::Xlsx << xlsx.record() << F::Xlsx << allInTheRest;
        QTest::newRow("a format not known: nothing apart")
            << xls.record() << F::Xls << xlsx.record() << F::Unknown << allInTheRest;

        // A macro name no control calls, a range name lost besides: the count is not explained.
        Book lessNames = xlsx;
        // Without controls the name Modul1.Start is called by nothing, so its removal is not
        // explained; Werte is lost as well.
        lessNames.names = {};
        Book uncalled = xls;
        uncalled.controls = {};
        uncalled.shapes = {kRectangle};
        // Both protocols then share the sheet counts, so only the workbook's name count differs, 2
        // against 0, and it stays in the rest because a rest name makes up part of it.
        uncalled.protocol = xlsx.protocol;
        uncalled.protocol.last() = "- Anzahl Namen im Workbook: 2";
        lessNames.protocol.last() = "- Anzahl Namen im Workbook: 0";
        QTest::newRow("names only a control's procedure are the formats'")
            << uncalled.record() << F::Xls << lessNames.record() << F::Xlsx
            << QStringList{"apart vba removed Modul1/Start", "rest names removed Modul1.Start",
                           "rest names removed Werte", "rest count /Anzahl Namen im Workbook"};

        // A shape elsewhere than the button, and a rectangle count with shapes missing.
        Book moved = xlsx;
        // No shapes left and the counts at 0, while otherShape moves Start to Left 300, away from
        // the button's 200.
        moved.shapes = {};
        moved.protocol[3] = "- Anzahl Shapes: 0";
        moved.protocol[6] = "- Anzahl DrawingObjects auf dem Sheet: 0";
        Book otherShape = xls;
        otherShape.shapes = {kRectangle, "Start|Daten|300|20|80|25"};
        // Button and name counts are still the formats', but the shape removals and the counts of
        // shapes, rectangles and drawing objects go to the rest.
        QTest::newRow("shapes not at the button's place are not the formats'")
            << otherShape.record() << F::Xls << moved.record() << F::Xlsx
            << QStringList{"apart names removed Modul1.Start",
                           "apart vba removed Modul1/Start",
                           "apart controls removed Daten/Button/$E$4:$E$4",
                           "rest shapes removed Daten/Rechteck 1",
                           "rest shapes removed Daten/Start",
                           "apart count Daten/Anzahl Buttons",
                           "apart count /Anzahl Namen im Workbook",
                           "rest count Daten/Anzahl Shapes",
                           "rest count Daten/Anzahl Rectangles",
                           "rest count Daten/Anzahl DrawingObjects auf dem Sheet"};

        // .ods: the control's shape loses its name; a name its macro type; chart sheets go.
        Book ods = xls;
        // The name's Typ changes and the button's shape loses its name, at Left 200.4; the unnamed
        // shape is keyed "Daten/" with an empty name.
        ods.names = {"Modul1.Start|None|0||", kRange};
        ods.shapes = {kRectangle, "|Daten|200.4|20|80|25"};
        QTest::newRow(".ods: the control's shape unnamed, a name without macro type")
            << xls.record() << F::Xls << ods.record() << F::Ods
            << QStringList{"apart names changed Modul1.Start", "apart shapes removed Daten/Start",
                           "apart shapes added Daten/"};
        Book odsElsewhere = ods;
        // At Left 260 the unnamed shape is not at the button's place, and the name is now a range,
        // so all three differences stay in the rest.
        odsElsewhere.shapes = {kRectangle, "|Daten|260|20|80|25"};
        odsElsewhere.names = {"Modul1.Start|Range|1|Daten|$A$1:$A$1", kRange};
        QTest::newRow(".ods: an unnamed shape elsewhere, a name that became a range")
            << xls.record() << F::Xls << odsElsewhere.record() << F::Ods
            << QStringList{"rest names changed Modul1.Start", "rest shapes removed Daten/Start",
                           "rest shapes added Daten/"};
        Book charts = xls;
        // The chart row is keyed by its Sheet-Name cell, Diagramm1.
        charts.charts = {"|Umsatz|ColumnClustered|Diagramm1|=SERIES(,,Daten!$B$1:$B$3,1)"};
        charts.protocol << "- Anzahl Charts im Workbook: 1";
        Book noCharts = xls;
        noCharts.protocol << "- Anzahl Charts im Workbook: 0";
        // The same chart loss counts as the format's for .ods and not for .xlsx in the next case.
        QTest::newRow(".ods: no chart sheets")
            << charts.record() << F::Xls << noCharts.record() << F::Ods
            << QStringList{"apart charts removed Diagramm1",
                           "apart count /Anzahl Charts im Workbook"};
        QTest::newRow("a chart sheet lost to .xlsx is not the format's")
            << charts.record() << F::Xls << noCharts.record() << F::Xlsx
            << QStringList{"rest charts removed Diagramm1",
                           "rest count /Anzahl Charts im Workbook"};
        // There the chart sheet is a worksheet with the chart on it: its shape, counts that were
        // none. A count the chart sheet had already is not the format's.
        const QStringList chartSheet = {"", "2. Sheet-Name: Diagramm1", "  Anzahl Zeilen: 0",
                                        "- Anzahl Comments: 1"};
        // The chart sheet's section is put before the Daten section; its rows count goes from 0 to
        // 2 and its comments from 1 to 2.
        charts.protocol = chartSheet + charts.protocol;
        noCharts.protocol = QStringList{"", "2. Sheet-Name: Diagramm1", "  Anzahl Zeilen: 2",
                                        "- Anzahl Comments: 2"} +
                            noCharts.protocol;
        // The leading space of the name " 0" stays in the key "Diagramm1/ 0".
        noCharts.shapes << " 0|Diagramm1|28|14|649|409";
        QTest::newRow(".ods: the chart on a worksheet")
            << charts.record() << F::Xls << noCharts.record() << F::Ods
            << QStringList{"apart shapes added Diagramm1/ 0", "apart charts removed Diagramm1",
                           "apart count Diagramm1/Anzahl Zeilen",
                           "apart count /Anzahl Charts im Workbook",
                           "rest count Diagramm1/Anzahl Comments"};
        // Swapping the sides turns removals into additions and keeps the same split.
        QTest::newRow(".ods: the chart on a worksheet, the other way round")
            << noCharts.record() << F::Ods << charts.record() << F::Xls
            << QStringList{"apart shapes removed Diagramm1/ 0", "apart charts added Diagramm1",
                           "apart count Diagramm1/Anzahl Zeilen",
                           "apart count /Anzahl Charts im Workbook",
                           "rest count Diagramm1/Anzahl Comments"};

        // Formulas: beyond an .xls's grid, or a changed text.
        Book wide{.formulas = {"Daten|$A$1|=1|", "Daten|$A$70000|=2|", "Daten|$IW$1|=3|"}};
        // $A$70000 exceeds an .xls's 65536 rows and $IW$1 lies past column IV, its last; $A$1 only
        // changes text.
        Book narrow{.formulas = {"Daten|$A$1|=1+1|"}};
        QTest::newRow("cells beyond an .xls's grid; a changed formula never")
            << wide.record() << F::Xlsx << narrow.record() << F::Xls
            << QStringList{"apart formulas removed Daten/$A$70000",
                           "apart formulas removed Daten/$IW$1",
                           "rest formulas changed Daten/$A$1"};
        // Going the other way, those cells are additions, and additions are kept in the rest.
        QTest::newRow("cells added in the .xls are no format's")
            << narrow.record() << F::Xlsx << wide.record() << F::Xls
            << QStringList{"rest formulas changed Daten/$A$1", "rest formulas added Daten/$A$70000",
                           "rest formulas added Daten/$IW$1"};
    }
    void separates() {
        QFETCH(InventoryRecord, before);
        QFETCH(WorkbookFormat, oldFormat);
        QFETCH(InventoryRecord, after);
        QFETCH(WorkbookFormat, newFormat);
        QFETCH(QStringList, expected);
        // The differences are computed first; separation then needs both records and both formats.
        const SeparatedDifferences separated = separateFormatCaused(
            compareInventories(before, after), before, oldFormat, after, newFormat);
        QCOMPARE(sorted(separated), expected);
        // Every set-apart row and count has one reason, and no reason text is empty.
        QCOMPARE(separated.rowReasons.size(), qsizetype(separated.byFormats.rows.size()));
        QCOMPARE(separated.countReasons.size(), qsizetype(separated.byFormats.counts.size()));
        QVERIFY(!separated.rowReasons.contains(QString()));
    }

    // Only the last suffix of the file name counts, in any case; a suffix in a folder name or
    // ".json" gives Unknown, as does an empty name.
    void formatOfAName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<WorkbookFormat>("format");
        QTest::newRow("xls") << "mappen/Alt.xls" << WorkbookFormat::Xls;
        QTest::newRow("any case") << "NEU.XLSX" << WorkbookFormat::Xlsx;
        QTest::newRow("xlsm") << "a.b.Xlsm" << WorkbookFormat::Xlsm;
        QTest::newRow("xlsb") << "a.xlsb" << WorkbookFormat::Xlsb;
        QTest::newRow("ods") << "a.ods" << WorkbookFormat::Ods;
        QTest::newRow("an inventory") << "inventar.json" << WorkbookFormat::Unknown;
        QTest::newRow("a dotted folder") << "mappen.xls/alt" << WorkbookFormat::Unknown;
        QTest::newRow("no name") << "" << WorkbookFormat::Unknown;
    }
    void formatOfAName() {
        QFETCH(QString, name);
        QFETCH(WorkbookFormat, format);
        QCOMPARE(formatOfName(name), format);
    }

    // diff --format-apart on two inventory files: their formats from the workbooks they name;
    // status 0 while only the formats' differences remain, 1 with any other; without the option
    // all are differences, as before.
    void runsApart() {
        QFile fixture(QStringLiteral(MAPPENLUPE_DIFF_FIXTURES) + "/alt.json");
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        // The fixture's own file name gives the old format; changing "file" to an .xlsx name sets
        // the new one.
        const QJsonObject old = QJsonDocument::fromJson(fixture.readAll()).object();
        QJsonObject migrated = old;
        migrated["file"] = "Beispiel.xlsx";
        // toObject returns a copy, so each nested object is edited and written back up the chain.
        QJsonObject lists = migrated["lists"].toObject();
        QJsonObject vba = lists["vba"].toObject();
        // Emptying the vba rows removes procedures, which an .xlsx cannot hold, the only
        // differences of this first run.
        vba["rows"] = QJsonArray();
        lists["vba"] = vba;
        migrated["lists"] = lists;
        QTemporaryDir dir;
        const QString alt = writeJson(dir, "alt.json", old);
        const QString neu = writeJson(dir, "neu.json", migrated);

        // Only differences set apart remain, so the status is 0 and the summary counts 2 of them.
        const RunResult text = run(alt, neu, {.formatApart = true});
        QCOMPARE(text.status, int(kExitOk));
        const QString out = QString::fromUtf8(text.out);
        QVERIFY2(out.contains("\n\nDurch die Dateiformate bedingt:\n\nVBA-Makros:\n  entfernt     "
                              "Modul1 / Berechnen: ") &&
                     out.contains("\n               Grund: Ein .xlsx kann keine VBA-Makros "
                                  "enthalten.\n") &&
                     out.endsWith("\n\nKeine Unterschiede außer 2 durch die Dateiformate "
                                  "bedingten.\n"),
                 qPrintable(out));
        // Without --format-apart the same removals are plain differences.
        QCOMPARE(run(alt, neu, {}).status, int(kExitDifferences));

        lists = migrated["lists"].toObject();
        QJsonObject formulas = lists["formulas"].toObject();
        QJsonArray rows = formulas["rows"].toArray();
        // Dropping a formula row adds a difference no format explains; neu.json is rewritten at
        // the same path.
        rows.removeFirst();
        formulas["rows"] = rows;
        lists["formulas"] = formulas;
        migrated["lists"] = lists;
        writeJson(dir, "neu.json", migrated);
        const RunResult json = run(alt, neu, {.json = true, .formatApart = true});
        QCOMPARE(json.status, int(kExitDifferences));
        // The top-level "differences" counts only the rest; "formats" holds the set-apart ones
        // with their reasons.
        const QJsonObject object = QJsonDocument::fromJson(json.out).object();
        QCOMPARE(object["differences"].toInt(), 1);
        QCOMPARE(object["lists"].toObject().keys(), QStringList{"formulas"});
        const QJsonObject formats = object["formats"].toObject();
        QCOMPARE(formats["differences"].toInt(), 2);
        QCOMPARE(formats["lists"]["vba"]["removed"][1]["reason"].toString(),
                 "Ein .xlsx kann keine VBA-Makros enthalten.");
        // The text summary gives the rest's counts by kind, then the number set apart.
        QVERIFY(QString::fromUtf8(run(alt, neu, {.formatApart = true}).out)
                    .endsWith("\n1 Unterschiede: 0 hinzugefügt, 1 entfernt, 0 geändert, 0 "
                              "Zählungen im Protokoll; dazu 2 durch die Dateiformate bedingte.\n"));
    }
};

// No GUI application is needed for these tests.
QTEST_GUILESS_MAIN(TestFormatCausedDifferences)
#include "tst_formatcauseddifferences.moc"
