// The window's list of differences: its rows for each kind of difference, under Qt's model
// checks, and the double click that locates a row's item in the loaded workbook through its
// list's own locate action, or says why it cannot.
#include "DifferenceList.h"
#include "ListDescriptions.h"
#include "MemoryEngine.h"
#include "RecordingContext.h"
#include "ReportLists.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using diff::RowDifference;
using Kind = diff::RowDifference::Kind;

namespace {

// Builds the six rows rowsForEveryKind expects: the changed formula has two cell changes and so
// gives two rows, the removed shape and the added name one row each, and the two protocol counts
// one row each.
diff::Differences sample() {
    diff::Differences d;
    // The fields go in the order kind, list, key, columns, cells, changes; a changed row leaves
    // columns and cells empty and carries per-cell changes as column, old text and new text.
    d.rows.push_back({Kind::Changed,
                      QStringLiteral("formulas"),
                      {QStringLiteral("Daten"), QStringLiteral("$C$2")},
                      {},
                      {},
                      {{QStringLiteral("Formel"), QStringLiteral("=B2*3"), QStringLiteral("=B2*4")},
                       {QStringLiteral("Error"), QString(), QStringLiteral("#DIV/0!")}}});
    // The cells pair with the columns by position to form the "alt" text, so the empty first cell
    // shows as „“; the empty second key part shows as "(leer)" in the key column.
    d.rows.push_back({Kind::Removed,
                      QStringLiteral("shapes"),
                      {QStringLiteral("Daten"), QString()},
                      {QStringLiteral("Name"), QStringLiteral("Sheet-Name")},
                      {QString(), QStringLiteral("Daten")},
                      {}});
    // An added row's cells fill the "neu" column and leave "alt" empty.
    d.rows.push_back({Kind::Added,
                      QStringLiteral("names"),
                      {QStringLiteral("Neu")},
                      {QStringLiteral("Name"), QStringLiteral("Typ")},
                      {QStringLiteral("Neu"), QStringLiteral("Range")},
                      {}});
    // A count with an empty new value shows "–" under "neu", and its sheet gives the key "Sheet
    // Daten".
    d.counts.push_back(
        {QStringLiteral("Daten"), QStringLiteral("Anzahl Shapes"), QStringLiteral("1"), QString()});
    // An empty sheet marks a workbook count, whose key reads "Arbeitsmappe".
    d.counts.push_back({QString(), QStringLiteral("Anzahl Namen im Workbook"), QStringLiteral("3"),
                        QStringLiteral("4")});
    return d;
}

// Joins each row's cell texts with "|" so a whole table compares as one QStringList.
QStringList rowsOf(const ReportList& list) {
    QStringList rows;
    for (int row = 0; row < list.rows(); ++row)
        rows << list.rowTexts(row).join(QLatin1Char('|'));
    return rows;
}

// The loaded workbook: a formula on the sheet "Zwei" (C3 starts at 62/25 points) and a name
// over B2 of that sheet.
memengine::MemoryEngine loadedEngine() {
    // Two sheets in the workbook at "/daten/Alt.xls"; the call log names it "[Alt.xls]". Sheet
    // "Zwei" gets a standard row height and a width for column A.
    return memengine::MemoryEngine(R"({"workbooks": [{"path": "/daten/Alt.xls",
        "sheets": [{"name": "Eins"},
                   {"name": "Zwei", "standardHeight": 12.5, "columnWidths": {"A": 13.5}}]}]})");
}

} // namespace

class TestDifferenceList : public QObject {
    Q_OBJECT

private slots:
    // One row per added or removed row and per changed cell, then the protocol's counts; the
    // model stays consistent through filling, filling again and emptying.
    void rowsForEveryKind() {
        // The tester is attached before the first fill, so every reset caused by fill and clear is
        // checked.
        DifferenceList differences;
        // QtTest reporting turns any model inconsistency into a failure of the running test.
        QAbstractItemModelTester tester(&differences.list(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The six captions are there while the list is still empty.
        QCOMPARE(differences.list().captions(),
                 QStringList({"Liste", "Art", "Schlüssel", "Spalte", "alt", "neu"}));
        differences.fill(sample());
        QCOMPARE(rowsOf(differences.list()),
                 QStringList({
                     "Formeln|geändert|Daten / $C$2|Formel|=B2*3|=B2*4",
                     "Formeln|geändert|Daten / $C$2|Error||#DIV/0!",
                     "Shapes|entfernt|Daten / (leer)||Name „“, Sheet-Name „Daten“|",
                     "Namen|hinzugefügt|Neu|||Name „Neu“, Typ „Range“",
                     "Protokoll|geändert|Sheet Daten|Anzahl Shapes|1|–",
                     "Protokoll|geändert|Arbeitsmappe|Anzahl Namen im Workbook|3|4",
                 }));
        // Both cells of the changed formula point at its row.
        for (const int row : {0, 1}) {
            // target maps a shown row back to its difference; rows 0 and 1 come from the two cell
            // changes of one difference.
            QCOMPARE(differences.target(row).list, QStringLiteral("formulas"));
            QCOMPARE(differences.target(row).key, QStringList({"Daten", "$C$2"}));
            QCOMPARE(differences.target(row).kind, Kind::Changed);
        }
        // Rows 0 and 1 are the formula, row 2 the shape, so row 3 is the added name.
        QCOMPARE(differences.target(3).kind, Kind::Added);
        // Row 5 is a protocol count, whose target has no list; locate_data's "count" case shows
        // how such a target is refused.
        QCOMPARE(differences.target(5).list, QString());

        // Refilling with a single difference must shrink the model and make targets follow the new
        // rows, not the old row 0.
        diff::Differences fewer;
        fewer.rows.push_back(sample().rows[2]);
        differences.fill(fewer);
        QCOMPARE(differences.list().rows(), 1);
        QCOMPARE(differences.target(0).key, QStringList({"Neu"}));
        differences.clear();
        QCOMPARE(differences.list().rows(), 0);
    }

    // kind and state are stored as int in the data table; state 1 gives the "not shown" hint,
    // every other case uses 2.
    void locate_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("key");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("state");
        // The hint's beginning, or the located cell's log entry when it is located.
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("selected");

        const int changed = int(Kind::Changed);
        // Zwei/$C$3 is the second loaded formula row, so it is located and that cell is selected.
        QTest::newRow("changed formula")
            << "formulas" << QStringList{"Zwei", "$C$3"} << changed << 2 << ""
            << "[Alt.xls]Zwei!$C$3.Select";
        // The removed name still exists in the loaded workbook, so it is located at its address
        // $B$2:$B$2, logged as $B$2.
        QTest::newRow("removed name")
            << "names" << QStringList{"Block"} << int(Kind::Removed) << 2 << ""
            << "[Alt.xls]Zwei!$B$2.Select";
        QTest::newRow("added formula")
            << "formulas" << QStringList{"Zwei", "$D$9"} << int(Kind::Added) << 2
            << "„Zwei / $D$9“ gibt es nur in der neuen Arbeitsmappe."
            << "";
        // An empty list is how a protocol count's target looks.
        QTest::newRow("count") << "" << QStringList{"Sheet Zwei"} << changed << 2
                               << "Eine Zählung des Protokolls lässt sich nicht zeigen."
                               << "";
        // The list exists but offers no locate action, so the hint names the list by its caption.
        QTest::newRow("list without locate")
            << "vba" << QStringList{"Modul1", "Start"} << changed << 2
            << "Einträge der Liste „VBA-Makros“ lassen sich nicht zeigen."
            << "";
        QTest::newRow("workbook not shown")
            << "formulas" << QStringList{"Zwei", "$C$3"} << changed << 1
            << "Zum Zeigen die Arbeitsmappe erst mit „Excel“ anzeigen."
            << "";
        // Only the sheet differs: "Eins" holds $A$1 in the loaded list, not $C$3.
        QTest::newRow("key not listed") << "formulas" << QStringList{"Eins", "$C$3"} << changed << 2
                                        << "„Eins / $C$3“ steht nicht in der Liste „Formeln“."
                                        << "";
        // The first two key parts match a loaded row, but a four-part key does not match a
        // two-part one; the empty part shows as "(leer)".
        QTest::newRow("key of other columns")
            << "formulas" << QStringList{"Zwei", "$C$3", "=B2*3", ""} << changed << 2
            << "„Zwei / $C$3 / =B2*3 / (leer)“ steht nicht in der Liste „Formeln“."
            << "";
    }

    void locate() {
        QFETCH(QString, list);
        QFETCH(QStringList, key);
        QFETCH(int, kind);
        QFETCH(int, state);
        QFETCH(QString, hint);
        QFETCH(QString, selected);
        // Each case builds its own engine, context and loaded lists, so no selection or highlight
        // carries over.
        memengine::MemoryEngine engine = loadedEngine();
        RecordingContext ctx(engine.application());
        ctx.state = state;
        ReportLists loaded;
        loaded[ListId::Formeln].appendRow({"Eins", "$A$1", "=1", ""});
        loaded[ListId::Formeln].appendRow({"Zwei", "$C$3", "=B2*3", ""});
        loaded[ListId::Namen].appendRow({"Block", "Range", "1", "Zwei", "$B$2:$B$2"});
        // Emptying the log here leaves only the calls locateDifference makes.
        engine.clearCalls();

        // An empty optional means the row was located; otherwise it holds the hint.
        const std::optional<QString> answer =
            locateDifference(ctx, loaded, {list, key, Kind(kind)});

        QCOMPARE(answer.value_or(QString()), hint);
        QCOMPARE(engine.callLog().contains(selected), !selected.isEmpty());
        // A located row leaves exactly one highlight, a refused one none.
        QCOMPARE(ctx.highlights.size(), selected.isEmpty() ? 0 : 1);
    }
};

QTEST_MAIN(TestDifferenceList)
#include "tst_differencelist.moc"
