// One workbook, described once and saved by LibreOffice as .xls, .xlsx, .xlsm and .ods, gives the
// same lists in every format but for the differences the formats themselves make (listed below,
// and why), each of which "diff --format-apart" tells for one; "diff" finds exactly the three
// changes of a changed copy; a damaged package gets a German message and no crash. The program
// itself runs, on its own engine.
#include "Fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>
#include <zip.h>

namespace {

// The workbook and a copy with one formula, one name and one procedure changed.
QByteArray spec() {
    const QByteArray book = R"json(
   {"file": "%FILE%", %ALSO%
    "sheets": [
      {"name": "Daten",
       "cells": {"A1": 1, "A2": 2, "A3": 3, "B1": "%FORMULA%", "B2": "=1/0", "C1": "Text",
                 "D1": "=A1*Steuer"},
       "validations": [{"range": "A1:A3", "type": "whole", "operator": "between",
                        "formula1": "1", "formula2": "10"}],
       "shapes": [{"type": "rectangle", "name": "Rechteck 1", "x": 12, "y": 60, "width": 100,
                   "height": 50}],
       "controls": [{"type": "button", "name": "Start", "label": "Los", "macro": "Modul1.Start",
                     "x": 200, "y": 20, "width": 80, "height": 25}]},
      {"name": "Versteckt", "cells": {"A1": 5}, "hidden": true},
      {"name": "Parameter", "cells": {"B1": 0.19, "B2": 0.07}}],
    "names": [{"name": "Werte", "content": "$Daten.$A$1:$A$3"},
              {"name": "Steuer", "content": "%NAME%"}],
    "vba": {"modules": {"Modul1": "Sub Start()\n    Beep\nEnd Sub\n%MORE%"}}})json";
    QByteArray original = book;
    original.replace("%FILE%", "Formate.xls")
        .replace("%ALSO%", R"("alsoAs": ["xlsx", "xlsm", "ods"],)")
        .replace("%FORMULA%", "=SUM(A1:A3)")
        .replace("%NAME%", "$Parameter.$B$1")
        .replace("%MORE%", "");
    QByteArray changed = book;
    changed.replace("%FILE%", "Geaendert.xls")
        .replace("%ALSO%", "")
        .replace("%FORMULA%", "=SUM(A1:A2)")
        .replace("%NAME%", "$Parameter.$B$2")
        .replace("%MORE%", R"(Sub Neu()\nEnd Sub\n)");
    return "{\"workbooks\": [" + original + "," + changed + "]}";
}

// Copies the package with text put before "</sheetData>" of its first sheet.
bool withCells(const QString& from, const QString& to, const QByteArray& rows) {
    QFile::remove(to);
    if (!QFile::copy(from, to))
        return false;
    int error = 0;
    zip_t* zip = zip_open(to.toLocal8Bit().constData(), 0, &error);
    if (!zip)
        return false;
    const char* part = "xl/worksheets/sheet1.xml";
    zip_stat_t stat;
    zip_file_t* file = zip_stat(zip, part, 0, &stat) == 0 ? zip_fopen(zip, part, 0) : nullptr;
    QByteArray xml(file ? qsizetype(stat.size) : 0, '\0');
    const bool read = file && zip_fread(file, xml.data(), stat.size) == zip_int64_t(stat.size);
    if (file)
        zip_fclose(file);
    xml.replace("</sheetData>", rows + "</sheetData>");
    zip_source_t* source = zip_source_buffer(zip, xml.constData(), zip_uint64_t(xml.size()), 0);
    const bool replaced = read && zip_file_add(zip, part, source, ZIP_FL_OVERWRITE) >= 0;
    return zip_close(zip) == 0 && replaced;
}

struct Run {
    int status = -1;
    QByteArray out;
    QString err;
};

// The differences of diff's JSON in short: "list kind key" (key cells by caption, as JSON orders
// them) and "protocol sheet/count: old>new".
QStringList differencesIn(const QJsonObject& differences) {
    QStringList found;
    for (const char* list :
         {"names", "vba", "controls", "shapes", "charts", "formulas", "validations"}) {
        const QJsonObject kinds = differences["lists"][QLatin1String(list)].toObject();
        for (const char* kind : {"removed", "changed", "added"}) {
            for (const QJsonValue& row : kinds[QLatin1String(kind)].toArray()) {
                QStringList key;
                for (const QJsonValue& part : row["key"].toObject())
                    key << part.toString();
                found << QStringLiteral("%1 %2 %3").arg(list, kind, key.join('/'));
            }
        }
    }
    for (const QJsonValue& count : differences["protocol"].toArray()) {
        found << QStringLiteral("protocol %1/%2: %3>%4")
                     .arg(count["sheet"].toString(), count["count"].toString(),
                          count["old"].toString(), count["new"].toString());
    }
    return found;
}

} // namespace

class TestFormatsEngine : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_books;
    QTemporaryDir m_cache;

    QString book(const QString& name) const { return m_books.filePath(name); }

    Run mappenlupe(const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_cache.path());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ML_MAPPENLUPE_CLI), arguments);
        Run run;
        if (!process.waitForFinished(240000)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        run.out = process.readAllStandardOutput();
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(fixtures::buildWorkbooks(spec(), m_books.path(), &error), qPrintable(error));
    }

    // Every list of every format against the .xls's, through diff on their inventories: only
    // the differences the formats (and LibreOffice's saving of them) make remain, and diff
    // --format-apart tells each of them for one.
    void sameListsInEveryFormat_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected"); // "list kind key" and "protocol sheet/count"
        // The .xls keeps the procedure a control calls as a hidden name; OOXML and ODF do not.
        const QString macroName = "names removed Modul1.Start";
        const QStringList workbookNames = {"protocol /Anzahl Namen im Workbook: 3>2"};
        // LibreOffice 7.4 writes the form button into .xlsx/.xlsm in a form its own import does
        // not read back, and reads its rectangle back as another kind of custom shape.
        const QStringList lostButton = {"controls removed $E$4:$E$4/Button/Daten",
                                        "shapes removed Start/Daten",
                                        "protocol Daten/Anzahl Shapes: 2>1",
                                        "protocol Daten/Anzahl Buttons: 1>0",
                                        "protocol Daten/Anzahl Rectangles: 1>0",
                                        "protocol Daten/Anzahl DrawingObjects auf dem Sheet: 2>1"};
        // An .xlsx holds no VBA. (An .ods keeps it as Basic modules, read from the file.)
        const QString noVba = "vba removed Modul1/Start";
        QTest::newRow("xlsx") << "Formate.xlsx"
                              << QStringList{macroName, noVba} + lostButton + workbookNames;
        QTest::newRow("xlsm") << "Formate.xlsm"
                              << QStringList{macroName} + lostButton + workbookNames;
        // LibreOffice's .ods keeps the button, but not the name of its shape.
        QTest::newRow("ods") << "Formate.ods"
                             << QStringList{macroName, "shapes removed Start/Daten",
                                            "shapes added /Daten"} +
                                    workbookNames;
    }
    void sameListsInEveryFormat() {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        // Every one of them is the formats' own: listed apart, with its reason; none is left.
        const Run run =
            mappenlupe({"diff", "--json", "--format-apart", book("Formate.xls"), book(file)});
        QVERIFY2(run.status == 0, qPrintable(run.err + QString::fromUtf8(run.out)));
        const QJsonObject differences = QJsonDocument::fromJson(run.out).object();
        QCOMPARE(differencesIn(differences), QStringList());
        QCOMPARE(differencesIn(differences["formats"].toObject()), expected);
    }

    // The changed copy: exactly the formula, the name and the procedure.
    void diffFindsTheThreeChanges() {
        const Run run = mappenlupe({"diff", book("Formate.xls"), book("Geaendert.xls")});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.out.endsWith("\n3 Unterschiede: 1 hinzugefügt, 0 entfernt, 2 geändert, 0 "
                                  "Zählungen im Protokoll.\n"),
                 run.out.constData());
        QVERIFY(run.out.contains("geändert     Daten / $B$1: Formel „=SUM(A1:A3)“ → „=SUM(A1:A2)“"));
        QVERIFY(run.out.contains("geändert     Steuer: Adresse „$B$1:$B$1“ → „$B$2:$B$2“"));
        QVERIFY(run.out.contains("hinzugefügt  Modul1 / Neu: "));
        QCOMPARE(mappenlupe({"diff", book("Formate.xls"), book("Formate.xls")}).status, 0);
    }

    // Cells beyond Excel 97's grid: the inventory runs, lists what lies within and says the used
    // range as far as the grid reaches.
    void cellsBeyondTheGrid() {
        // Rows only: a used range reaching column XFD as well makes the walk cover all of
        // A1:IV65536, which takes minutes.
        QVERIFY(withCells(book("Formate.xlsx"), book("Gross.xlsx"),
                          R"(<row r="70000"><c r="A70000"><f>1+1</f><v>2</v></c></row>)"
                          R"(<row r="1048576"><c r="A1048576"><f>2+2</f><v>4</v></c></row>)"));
        const Run run = mappenlupe({"inventory", book("Gross.xlsx")});
        QCOMPARE(run.status, 0);
        const QJsonObject inventory = QJsonDocument::fromJson(run.out).object();
        QCOMPARE(inventory["lists"]["formulas"]["rows"].toArray().size(), 3);
        QVERIFY(inventory["protocol"].toArray().contains("  Letzte verwendete Zeile: 65536"));
    }

    // A package cut short: a German message, exit 1 for inventory and 2 for diff, no crash.
    void damagedPackage() {
        QFile whole(book("Formate.xlsx"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QFile cut(book("Kaputt.xlsx"));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(whole.readAll().left(whole.size() / 2));
        cut.close();
        const Run inventory = mappenlupe({"inventory", cut.fileName()});
        QCOMPARE(inventory.status, 1);
        QVERIFY2(inventory.err.contains("Die Arbeitsmappe ist beschädigt oder unvollständig"),
                 qPrintable(inventory.err));
        const Run diff = mappenlupe({"diff", book("Formate.xlsx"), cut.fileName()});
        QCOMPARE(diff.status, 2);
        QVERIFY(diff.err.contains("Die Arbeitsmappe ist beschädigt oder unvollständig"));
    }
};

QTEST_GUILESS_MAIN(TestFormatsEngine)
#include "tst_formats_engine.moc"
