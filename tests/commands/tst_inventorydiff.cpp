// The comparison of two inventories: rows pair by their key, positions within a point are equal,
// keys found twice pair sensibly, protocol counts compare sheet by sheet, and an inventory JSON
// that is none is refused with a German message and status 2.
#include "DiffReport.h"
#include "DiffRun.h"
#include "ExitStatus.h"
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

Q_DECLARE_METATYPE(diff::InventoryRecord)

namespace {

// The fixtures folder comes from the build's MAPPENLUPE_DIFF_FIXTURES define.
const QString kFixtures = QStringLiteral(MAPPENLUPE_DIFF_FIXTURES);

// A fixture must read as exactly one record; a missing or unreadable one aborts the whole run.
InventoryRecord fixture(const QString& name) {
    QFile file(kFixtures + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", qPrintable(name));
    QString failure;
    const auto records = readInventories(file.readAll(), &failure);
    if (!records || records->size() != 1)
        qFatal("fixture %s unreadable: %s", qPrintable(name), qPrintable(failure));
    return records->front();
}

// One list of rows; a row's cells separated by "|".
InventoryRecord withList(const QString& list, const QStringList& columns, const QStringList& rows,
                         const QStringList& protocol = {}) {
    // A record named "x.xls" with no error, the given protocol and a single list.
    ListTable table{list, columns, {}};
    for (const QString& row : rows)
        table.rows.push_back(row.split(QLatin1Char('|')));
    return {QStringLiteral("x.xls"), {}, protocol, {table}};
}

// A difference in short: "changed Daten/$C$2: Formel a>b", "added K", "removed K",
// "count Daten/Anzahl Shapes: 1>2".
QStringList summary(const Differences& differences) {
    // Rows first, then counts; a changed row lists each cell as "column before>after", so an empty
    // old value gives e.g. "Error >#NV".
    QStringList lines;
    for (const RowDifference& row : differences.rows) {
        const QString key = row.key.join(QLatin1Char('/'));
        if (row.kind == RowDifference::Kind::Added) {
            lines << QStringLiteral("added ") + key;
        } else if (row.kind == RowDifference::Kind::Removed) {
            lines << QStringLiteral("removed ") + key;
        } else {
            QStringList cells;
            for (const CellChange& change : row.changes)
                cells << QStringLiteral("%1 %2>%3").arg(change.column, change.before, change.after);
            lines << QStringLiteral("changed %1: %2").arg(key, cells.join(QStringLiteral(", ")));
        }
    }
    for (const CountDifference& count : differences.counts)
        lines << QStringLiteral("count %1/%2: %3>%4")
                     .arg(count.sheet, count.label, count.before, count.after);
    return lines;
}

const QStringList kShapeColumns = {"Name", "Sheet-Name", "Left", "Top", "Width", "Height"};
const QStringList kNameColumns = {"Name", "Typ", "Anzahl", "Sheet-Name", "Adresse"};

struct RunResult {
    int status;
    QByteArray out;
    QString err;
};

// The error text is decoded as UTF-8 so it can be compared with the German messages.
RunResult run(const QString& oldPath, const QString& newPath, DiffOutput output = {}) {
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    TerminalProgressDisplay progress;
    const int status = runDiff(oldPath, newPath, output, out, err, progress);
    return {status, out.data(), QString::fromUtf8(err.data())};
}

} // namespace

class TestInventoryDiff : public QObject {
    Q_OBJECT

private slots:
    // One formula, one name and one procedure changed (and a shape moved by a point): exactly
    // those three differences, each naming its column with the old and the new text.
    void findsExactlyTheChanges() {
        const Differences differences =
            compareInventories(fixture("alt.json"), fixture("neu.json"));
        QCOMPARE(
            summary(differences),
            QStringList({"changed Steuersatz: Adresse $B$1:$B$1>$B$2:$B$2",
                         "changed Modul1/Runden: Code Zeilenanz. 3>4",
                         "changed Daten/$C$2: Formel =B2*(1+Steuersatz)>=B2*(1+Steuersatz)+1"}));
        // A fixture compared with itself gives no differences at all.
        QVERIFY(compareInventories(fixture("alt.json"), fixture("alt.json")).empty());
    }

    void comparesLists_data() {
        QTest::addColumn<InventoryRecord>("before");
        QTest::addColumn<InventoryRecord>("after");
        QTest::addColumn<QStringList>("expected");
        const auto shapes = [](const QStringList& rows) {
            return withList("shapes", kShapeColumns, rows);
        };
        // Every number is off by one point, which stays within the tolerance.
        QTest::newRow("a point off is no difference")
            << shapes({"R|Daten|10|20|30|40"}) << shapes({"R|Daten|11|19|31|39"}) << QStringList();
        QTest::newRow("two points off are")
            << shapes({"R|Daten|10|20|30|40"}) << shapes({"R|Daten|12|20|30|40"})
            << QStringList{"changed Daten/R: Left 10>12"};
        // "x" cannot be read as a number, so it differs from 10 as text.
        QTest::newRow("not a number is compared as text")
            << shapes({"R|Daten|10|20|30|40"}) << shapes({"R|Daten|x|20|30|40"})
            << QStringList{"changed Daten/R: Left 10>x"};
        QTest::newRow("the tolerance is only for positions and sizes")
            << withList("names", kNameColumns, {"N|Range|1|Daten|$A$1"})
            << withList("names", kNameColumns, {"N|Range|2|Daten|$A$1"})
            << QStringList{"changed N: Anzahl 1>2"};
        // The sheet is part of a shape's key, so Daten/R and Tabelle2/R are two keys.
        QTest::newRow("same name on another sheet: removed and added")
            << shapes({"R|Daten|10|20|30|40"}) << shapes({"R|Tabelle2|10|20|30|40"})
            << QStringList{"removed Daten/R", "added Tabelle2/R"};
        // Rows with equal content pair first whatever their order, so swapping them gives nothing.
        QTest::newRow("a key twice pairs equal rows first")
            << shapes({"R|Daten|10|20|30|40", "R|Daten|100|20|30|40"})
            << shapes({"R|Daten|100|20|30|40", "R|Daten|10|20|30|40"}) << QStringList();
        QTest::newRow("a key twice, one gone")
            << shapes({"R|Daten|10|20|30|40", "R|Daten|100|20|30|40"})
            << shapes({"R|Daten|100|20|30|40"}) << QStringList{"removed Daten/R"};
        // The row at 100 pairs with its equal; the two left pair as a change of Top.
        QTest::newRow("a key twice, one changed")
            << shapes({"R|Daten|10|20|30|40", "R|Daten|100|20|30|40"})
            << shapes({"R|Daten|100|20|30|40", "R|Daten|10|50|30|40"})
            << QStringList{"changed Daten/R: Top 20>50"};
        // A list missing on one side counts as empty, so each of its rows is added.
        QTest::newRow("a list only on one side")
            << InventoryRecord{} << shapes({"R|Daten|10|20|30|40"}) << QStringList{"added Daten/R"};
        // With all cells as key, a changed cell means a removal plus an addition.
        QTest::newRow("an unknown list is keyed by all its cells")
            << withList("extra", {"A", "B"}, {"1|2"}) << withList("extra", {"A", "B"}, {"1|3"})
            << QStringList{"removed 1/2", "added 1/3"};
        // A missing column reads as empty cells, so the new Error value shows as a change from
        // empty.
        QTest::newRow("a column only on one side")
            << withList("formulas", {"Sheet-Name", "Adresse", "Formel"}, {"D|$A$1|=1"})
            << withList("formulas", {"Sheet-Name", "Adresse", "Formel", "Error"}, {"D|$A$1|=1|#NV"})
            << QStringList{"changed D/$A$1: Error >#NV"};
        // The indented "  Anzahl Zeilen" line is a Daten count too; after the blank line come the
        // workbook counts.
        const QStringList protocol = {
            "Allgemeine Informationen:", "", "1. Sheet-Name: Daten",         "- Anzahl Shapes: 1",
            "  Anzahl Zeilen: 7",        "", "- Anzahl Namen im Workbook: 3"};
        QStringList changed = protocol;
        changed[3] = "- Anzahl Shapes: 2";
        changed[6] = "- Anzahl Namen im Workbook: 4";
        // A count only on the new side gives an empty old value; the unchanged rows count gives no
        // line.
        changed << "- Anzahl Modules im Workbook: 1";
        QTest::newRow("protocol counts by sheet and for the workbook")
            << withList("x", {}, {}, protocol) << withList("x", {}, {}, changed)
            << QStringList{"count Daten/Anzahl Shapes: 1>2", "count /Anzahl Namen im Workbook: 3>4",
                           "count /Anzahl Modules im Workbook: >1"};
        // The label appears twice in one section; pairing in order leaves only the second, 2
        // against 3.
        const QStringList twice = {"1. Sheet-Name: Daten", "- Anzahl Zeilen: 7",
                                   "- Anzahl Zeilen: 2"};
        QTest::newRow("a count twice in a section pairs in order")
            << withList("x", {}, {}, twice)
            << withList("x", {}, {}, {twice[0], twice[1], "- Anzahl Zeilen: 3"})
            << QStringList{"count Daten/Anzahl Zeilen: 2>3"};
        // Counts are keyed by sheet name, so a rename turns each count into one removed and one
        // added.
        QStringList renamed = protocol;
        renamed[2] = "1. Sheet-Name: Umsatz";
        QTest::newRow("a renamed sheet's counts are other counts")
            << withList("x", {}, {}, protocol) << withList("x", {}, {}, renamed)
            << QStringList{"count Daten/Anzahl Shapes: 1>", "count Daten/Anzahl Zeilen: 7>",
                           "count Umsatz/Anzahl Shapes: >1", "count Umsatz/Anzahl Zeilen: >7"};
    }
    void comparesLists() {
        QFETCH(InventoryRecord, before);
        QFETCH(InventoryRecord, after);
        QFETCH(QStringList, expected);
        QCOMPARE(summary(compareInventories(before, after)), expected);
    }

    // Bytes that are no inventory: a German message saying what is wrong.
    void refusesWhatIsNoInventory_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        // The offset in the message comes from the JSON parser's error position.
        QTest::newRow("broken JSON") << QByteArray("{\"file\": \"a\",")
                                     << "Das ist kein gültiges JSON (Fehler bei Zeichen 14).";
        // Array elements are numbered from 1 in the message.
        QTest::newRow("a number") << QByteArray("[1]") << "Inventar 1 ist kein Inventar-Objekt.";
        QTest::newRow("no lists") << QByteArray(R"({"file": "a", "protocol": []})")
                                  << "Das Inventar: „lists“ fehlt oder ist kein Objekt.";
        QTest::newRow("no file name") << QByteArray(R"({"protocol": [], "lists": {}})")
                                      << "Das Inventar: „file“ fehlt oder ist kein Text.";
        QTest::newRow("a protocol line that is no text")
            << QByteArray(R"({"file": "a", "protocol": [1], "lists": {}})")
            << "Das Inventar, „protocol“ enthält etwas anderes als Text.";
        QTest::newRow("a cell that is a number")
            << QByteArray(R"({"file": "a", "protocol": [], "lists": {"names": {"columns": ["A"],
               "rows": [[1]]}}})")
            << "Das Inventar, Liste „names“, Zeile 1 enthält etwas anderes als Text.";
        // Extra cells are refused, while missing ones are filled, as readsInventories shows.
        QTest::newRow("more cells than columns")
            << QByteArray(R"({"file": "a", "protocol": [], "lists": {"names": {"columns": ["A"],
               "rows": [["1", "2"]]}}})")
            << "Das Inventar, Liste „names“, Zeile 1 hat mehr Zellen als Spalten.";
        QTest::newRow("rows missing")
            << QByteArray(R"({"file": "a", "protocol": [], "lists": {"names": {"columns": []}}})")
            << "Das Inventar, Liste „names“: „rows“ fehlt oder ist keine Liste.";
    }
    void refusesWhatIsNoInventory() {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        QString failure;
        QVERIFY(!readInventories(json, &failure));
        QCOMPARE(failure, message);
    }

    // Rows shorter than the columns are filled with empty cells; an array gives its elements.
    void readsInventories() {
        QString failure;
        // An array of two records; the first carries an error and a row shorter than its columns.
        const auto records = readInventories(
            R"([{"file": "a", "error": "kaputt", "protocol": ["p"], "lists": {"names":
               {"columns": ["A", "B"], "rows": [["1"]]}}}, {"file": "b", "protocol": [],
               "lists": {}}])",
            &failure);
        QVERIFY2(records, qPrintable(failure));
        QCOMPARE(records->size(), size_t(2));
        const InventoryRecord& first = records->front();
        QCOMPARE(first.file, "a");
        QCOMPARE(first.error, "kaputt");
        QCOMPARE(first.protocol, QStringList{"p"});
        // The one-cell row over two columns is padded to two cells.
        QCOMPARE(first.lists.front().rows.front(), QStringList({"1", ""}));
        QCOMPARE(records->back().file, "b");
    }

    void tellsJsonFromWorkbooks_data() {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<bool>("json");
        QTest::newRow("object") << QByteArray("{\"file\"") << true;
        QTest::newRow("array after blanks and a byte order mark")
            << QByteArray("\xEF\xBB\xBF \r\n\t[") << true;
        QTest::newRow("compound file") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") << false;
        QTest::newRow("zip") << QByteArray("PK\x03\x04") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    // True when, after a byte order mark and blanks, the data starts with "{" or "["; empty data
    // gives false.
    void tellsJsonFromWorkbooks() {
        QFETCH(QByteArray, start);
        QFETCH(bool, json);
        QCOMPARE(looksLikeJson(start), json);
    }

    // The command on two JSON files: the status says whether they differ; text and JSON carry
    // the same differences.
    void runsOnJsonFiles() {
        const QString alt = kFixtures + "/alt.json";
        const QString neu = kFixtures + "/neu.json";
        // The same file on both sides exits 0 and ends with the "no differences" line.
        const RunResult same = run(alt, alt);
        QCOMPARE(same.status, int(kExitOk));
        QVERIFY(same.out.endsWith("\nKeine Unterschiede.\n"));

        const RunResult text = run(alt, neu);
        QCOMPARE(text.status, int(kExitDifferences));
        QVERIFY(text.err.isEmpty());
        const QString out = QString::fromUtf8(text.out);
        QVERIFY2(out.contains("\nNamen:\n  geändert     Steuersatz: Adresse „$B$1:$B$1“ → "
                              "„$B$2:$B$2“\n"),
                 qPrintable(out));
        QVERIFY(out.contains("\nFormeln:\n  geändert     Daten / $C$2: Formel "));
        QVERIFY(out.endsWith("\n3 Unterschiede: 0 hinzugefügt, 0 entfernt, 3 geändert, 0 "
                             "Zählungen im Protokoll.\n"));

        // In JSON a key is an object from key column names to values, and the empty protocol array
        // shows no count differs.
        const RunResult json = run(alt, neu, {.json = true});
        QCOMPARE(json.status, int(kExitDifferences));
        const QJsonObject object = QJsonDocument::fromJson(json.out).object();
        QCOMPARE(object["differences"].toInt(), 3);
        const QJsonObject formula = object["lists"]["formulas"]["changed"][0].toObject();
        QCOMPARE(formula["key"].toObject(),
                 QJsonObject({{"Sheet-Name", "Daten"}, {"Adresse", "$C$2"}}));
        QCOMPARE(formula["cells"][0]["new"].toString(), "=B2*(1+Steuersatz)+1");
        QCOMPARE(object["protocol"].toArray(), QJsonArray());
    }

    // A side that cannot be compared: status 2, a German message naming it, nothing on output.
    void refusesSides_data() {
        // Empty content writes no file, so the path does not exist.
        QTest::addColumn<QByteArray>("content"); // empty: no such file
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << "Die Datei „%1“ gibt es nicht.";
        QTest::newRow("malformed")
            << QByteArray("{\"file\": ")
            << "„%1“ ist kein Inventar von „mappenlupe inventory“: Das ist kein gültiges JSON "
               "(Fehler bei Zeichen 10).";
        // A side must hold exactly one inventory; an array of two is refused.
        QTest::newRow("two inventories")
            << QByteArray(R"([{"file": "a", "protocol": [], "lists": {}},
                             {"file": "b", "protocol": [], "lists": {}}])")
            << "„%1“ ist kein Inventar von „mappenlupe inventory“: Sie enthält 2 Inventare; "
               "verglichen wird genau eines.";
        // An inventory whose error field is set is refused with that error.
        QTest::newRow("an inventory that failed")
            << QByteArray(R"({"file": "a", "error": "Datei defekt.", "protocol": [], "lists": {}})")
            << "„%1“ wurde nicht vollständig inventarisiert: Datei defekt.";
    }
    void refusesSides() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        // The temporary folder and the side in it vanish when the test ends.
        QTemporaryDir dir;
        const QString path = dir.filePath("seite.json");
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // The old side is always the valid fixture, so the message names only the tested path.
        const RunResult result = run(kFixtures + "/alt.json", path);
        // The message's %1 is the path, after the "mappenlupe: " prefix and before a newline.
        QCOMPARE(result.status, int(kExitUsage));
        QCOMPARE(result.err, "mappenlupe: " + message.arg(path) + "\n");
        QVERIFY(result.out.isEmpty());
        // A folder is not read at all.
        QCOMPARE(run(dir.path(), path).status, int(kExitUsage));
    }
};

// No GUI application is needed for these tests.
QTEST_GUILESS_MAIN(TestInventoryDiff)
#include "tst_inventorydiff.moc"
