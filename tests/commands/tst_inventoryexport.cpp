// The inventory's JSON and CSV forms: every text comes back as it was, the keys stand in their
// order, CSV fields are quoted as RFC 4180 asks, and the files go where they should and never
// over an inspected workbook.
#include "InventoryExport.h"
#include "ReportLists.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A failing QVERIFY here records the failure and leaves only this helper; the calling test goes on
// to its next line.
void writeText(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Each slot is run by QTest in declaration order; a slot ending in _data supplies the rows for the
// slot of the same name without the suffix.
class TestInventoryExport : public QObject {
    Q_OBJECT

private slots:
    // Texts a workbook can hold come back unchanged from the JSON, in a cell, a protocol line,
    // the file name and the error.
    void jsonKeepsEveryText_data() {
        // The one text fills the file name, the error, both protocol lines and two cells of a
        // formulas row, so every string position in the JSON sees the same input.
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "Tabelle1";
        QTest::newRow("empty") << "";
        QTest::newRow("double quotes") << R"(=IF(A1="x","ja","nein"))";
        QTest::newRow("backslash") << R"(C:\Daten\Mappe.xls)";
        QTest::newRow("line breaks") << "Zeile 1\nZeile 2\r\nZeile 3";
        // The control characters have to be escaped in the JSON text and must still parse back to
        // the same characters.
        QTest::newRow("tab and control characters")
            << QString("a\tb") + QChar(0x01) + QChar(0x1F) + QChar(0x7F);
        QTest::newRow("umlauts and signs") << "Größe – „Übersicht“ €";
        // These UTF-8 bytes form one character outside the basic plane, which QString holds as a
        // surrogate pair, so both halves have to survive the round trip.
        QTest::newRow("beyond the basic plane") << QString::fromUtf8("\xF0\x9F\x93\x8A Diagramm");
    }
    void jsonKeepsEveryText() {
        QFETCH(QString, text);
        ReportLists lists;
        // The four cells follow the formulas list's columns: the sheet name and the formula get
        // the text, the address is fixed and the error cell is empty.
        lists[ListId::Formeln].appendRow({text, QStringLiteral("$A$1"), text, QString()});
        // The aggregate is file, error, protocol lines and lists. For the "empty" row the error is
        // empty, so no "error" key is written, and the missing key reads back as an empty string,
        // which still matches.
        const QByteArray json = inventoryJson({text, text, {text, text}, lists});
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(json, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(object["file"].toString(), text);
        QCOMPARE(object["error"].toString(), text);
        QCOMPARE(object["protocol"].toArray(), QJsonArray({text, text}));
        // The path is lists, then formulas, then rows, then the first row.
        const QJsonArray row = object["lists"]["formulas"]["rows"].toArray().first().toArray();
        QCOMPARE(row, QJsonArray({text, "$A$1", text, ""}));
    }

    // "file", "error" (only when there is one), "protocol", "lists"; the lists in tab order with
    // their captions; one row a line; nesting indented.
    void jsonShape() {
        ReportLists lists;
        lists[ListId::Namen].appendRow({"Bereich", "Range", "12", "Tabelle1", "$B$2:$D$5"});
        lists[ListId::Namen].appendRow({"Zelle", "Range", "1", "Tabelle1", "$B$2"});
        // An empty error string leaves the "error" key out entirely.
        const QByteArray ok = inventoryJson({"Mappe.xls", "", {"Zeile"}, lists});
        QVERIFY(!ok.contains("\"error\""));
        // The expected prefix shows two spaces per nesting level, a columns array and each row
        // kept on one line with ", " between items, and the protocol array spread over lines.
        QVERIFY(ok.startsWith("{\n  \"file\": \"Mappe.xls\",\n  \"protocol\": [\n    \"Zeile\"\n"
                              "  ],\n  \"lists\": {\n    \"names\": {\n      \"columns\": "
                              "[\"Name\", \"Typ\", \"Anzahl\", \"Sheet-Name\", \"Adresse\"],\n"
                              "      \"rows\": [\n        [\"Bereich\", \"Range\", \"12\", "
                              "\"Tabelle1\", \"$B$2:$D$5\"],\n        [\"Zelle\","));
        // The JSON text ends at the closing brace; writeJsonFile adds the final line feed, as the
        // last test checks.
        QVERIFY(!ok.endsWith('\n'));
        qsizetype at = 0;
        for (const char* key : {"\"names\"", "\"vba\"", "\"controls\"", "\"shapes\"", "\"charts\"",
                                "\"formulas\"", "\"validations\""}) {
            // Each key has to be found after the previous one. A missing key gives -1, which fails
            // the check, so the seven lists must appear in exactly this order.
            const qsizetype next = ok.indexOf(key, at);
            QVERIFY2(next > at, key);
            at = next;
        }
        const QJsonObject parsed = QJsonDocument::fromJson(ok).object();
        // All seven lists are present, including the empty ones.
        QCOMPARE(parsed["lists"].toObject().keys().size(), 7);
        QCOMPARE(parsed["lists"]["vba"]["rows"].toArray(), QJsonArray());
        // An empty list still carries its full set of captions.
        QCOMPARE(parsed["lists"]["vba"]["columns"].toArray().size(),
                 int(lists[ListId::Vba].captions().size()));

        // The second argument shifts every line by two spaces, including the opening and closing
        // braces. An empty protocol stays on one line as [].
        const QByteArray failed = inventoryJson({"Mappe.xls", "kaputt", {}, lists}, 2);
        QVERIFY(failed.startsWith("  {\n    \"file\": \"Mappe.xls\",\n    \"error\": \"kaputt\",\n"
                                  "    \"protocol\": [],\n"));
        QVERIFY(failed.endsWith("\n  }"));
    }

    void csvQuoting_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("plain") << "Tabelle1" << QByteArray("Tabelle1");
        QTest::newRow("empty") << "" << QByteArray("");
        // Leading, inner and trailing blanks alone do not cause quoting; only a comma, a double
        // quote, a line feed or a carriage return does.
        QTest::newRow("blanks stay unquoted") << " a b " << QByteArray(" a b ");
        QTest::newRow("comma") << "=SUM(A1,B1)" << QByteArray("\"=SUM(A1,B1)\"");
        // The field is quoted and each inner quote is doubled: ="x" becomes "=""x""".
        QTest::newRow("double quote") << R"(="x")" << QByteArray(R"("=""x""")");
        QTest::newRow("line feed") << "a\nb" << QByteArray("\"a\nb\"");
        QTest::newRow("carriage return") << "a\rb" << QByteArray("\"a\rb\"");
        QTest::newRow("semicolon needs nothing") << "a;b" << QByteArray("a;b");
        QTest::newRow("umlauts in UTF-8") << "Größe" << QString("Größe").toUtf8();
    }
    void csvQuoting() {
        QFETCH(QString, cell);
        QFETCH(QByteArray, field);
        // The list has two columns, A and B, so each expected line is the cell under test followed
        // by x.
        ReportList list({{"A", 10}, {"B", 10}});
        list.appendRow({cell, "x"});
        // The header row and each data row end in CRLF.
        QCOMPARE(csvText(list), "A,B\r\n" + field + ",x\r\n");
    }

    // For a German Excel: semicolons, quoted where a semicolon stands, a byte order mark first.
    void csvForGermanExcel_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("comma needs nothing") << "=SUM(A1,B1)" << QByteArray("=SUM(A1,B1)");
        QTest::newRow("semicolon") << "a;b" << QByteArray("\"a;b\"");
        QTest::newRow("double quote") << R"(="x")" << QByteArray(R"("=""x""")");
        QTest::newRow("line feed") << "a\nb" << QByteArray("\"a\nb\"");
        QTest::newRow("umlauts in UTF-8") << "Größe" << QString("Größe").toUtf8();
    }
    void csvForGermanExcel() {
        QFETCH(QString, cell);
        QFETCH(QByteArray, field);
        ReportList list({{"A", 10}, {"B", 10}});
        list.appendRow({cell, "x"});
        // The literal is split after the byte order mark because A is a hex digit, and "\xBFA"
        // would be read as one longer escape.
        QCOMPARE(csvText(list, CsvDialect::GermanExcel), "\xEF\xBB\xBF"
                                                         "A;B\r\n" +
                                                             field + ";x\r\n");
    }

    void csvOfAnEmptyListIsItsHeader() {
        // A fresh ReportLists already holds the formulas list with its captions, so the CSV has
        // the header and no rows.
        ReportLists lists;
        QCOMPARE(csvText(lists[ListId::Formeln]),
                 QByteArray("Sheet-Name,Adresse,Formel,Error\r\n"));
    }

    void writesTheCsvFiles() {
        QTemporaryDir dir;
        ReportLists lists;
        lists[ListId::Shapes].appendRow({"Rechteck 1", "Tabelle1", "12", "13", "100", "50"});
        // Neither folder level exists yet, so writeCsvFiles has to create the whole path.
        const QString folder = dir.filePath("aus/tief");
        QString failure;
        // Each protocol line is written followed by a line feed; the empty first line gives the
        // leading \n.
        QVERIFY(writeCsvFiles({"Mappe.xls", "", {"", "Zeile 1", "Zeile 2"}, lists}, folder, "Mappe",
                              {}, &failure));
        // With an empty error there are seven CSV files plus the protocol and no error file,
        // listed in name order.
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
                 QStringList({"Mappe.charts.csv", "Mappe.controls.csv", "Mappe.formulas.csv",
                              "Mappe.names.csv", "Mappe.protokoll.txt", "Mappe.shapes.csv",
                              "Mappe.validations.csv", "Mappe.vba.csv"}));
        QCOMPARE(readAll(folder + "/Mappe.shapes.csv"),
                 QByteArray("Name,Sheet-Name,Left,Top,Width,Height\r\n"
                            "Rechteck 1,Tabelle1,12,13,100,50\r\n"));
        QCOMPARE(readAll(folder + "/Mappe.protokoll.txt"), QByteArray("\nZeile 1\nZeile 2\n"));

        // A failed inventory says why in a file of its own; the next export without failure
        // takes it away again.
        QVERIFY(writeCsvFiles({"Mappe.xls", "Die Datei ist leer.", {}, lists}, folder, "Mappe", {},
                              &failure));
        QCOMPARE(readAll(folder + "/Mappe.fehler.txt"), QString("Die Datei ist leer.\n").toUtf8());
        // An empty protocol still gives a file; readAll would return its "<missing>" marker if the
        // file were absent.
        QCOMPARE(readAll(folder + "/Mappe.protokoll.txt"), QByteArray());
        QVERIFY(writeCsvFiles({"Mappe.xls", "", {}, lists}, folder, "Mappe", {}, &failure));
        QVERIFY(!QFile::exists(folder + "/Mappe.fehler.txt"));
        // With the error file counted, the set has nine names: seven lists, the protocol and the
        // error file.
        QCOMPARE(csvFileNames("X", true).size(), 9);
    }

    // A workbook named like an export file is never written over, also through a link.
    void neverReplacesAnInspectedWorkbook() {
        QTemporaryDir dir;
        // The workbook's own name is one that an export with base name Mappe would produce.
        const QString book = dir.filePath("Mappe.names.csv");
        writeText(book, "Arbeitsmappe");
        // The link points at the workbook, so writing to the link's path would reach the workbook.
        QVERIFY(QFile::link(book, dir.filePath("Link.json")));
        ReportLists lists;
        QString failure;
        // The fourth argument lists the inspected workbooks. The call refuses with a message
        // instead of writing.
        QVERIFY(!writeCsvFiles({book, "", {}, lists}, dir.path(), "Mappe", {book}, &failure));
        QVERIFY2(failure.contains("wird nicht überschrieben"), qPrintable(failure));
        QVERIFY(!writeJsonFile({book, "", {}, lists}, dir.filePath("Link.json"), {book}, &failure));
        // Both refused writes leave the workbook's bytes as they were.
        QCOMPARE(readAll(book), QByteArray("Arbeitsmappe"));
    }

    void writesTheJsonFile() {
        QTemporaryDir dir;
        ReportLists lists;
        QString failure;
        const QString path = dir.filePath("Mappe.json");
        // Existing content in the target file is replaced, not appended to.
        writeText(path, "alt");
        QVERIFY(writeJsonFile({"Mappe.xls", "", {"x"}, lists}, path, {}, &failure));
        QCOMPARE(readAll(path), inventoryJson({"Mappe.xls", "", {"x"}, lists}) + '\n');

        // Unlike the CSV folder above, a missing parent folder is not created, and the call fails
        // with a message.
        QVERIFY(!writeJsonFile({"Mappe.xls", "", {}, lists}, dir.filePath("fehlt/x.json"), {},
                               &failure));
        QVERIFY2(failure.contains("konnte nicht geschrieben werden"), qPrintable(failure));
    }
};

QTEST_GUILESS_MAIN(TestInventoryExport)
#include "tst_inventoryexport.moc"
