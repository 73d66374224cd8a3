// One workbook, described once and saved by LibreOffice as .xls, .xlsx, .xlsm and .ods, gives the
// same lists in every format but for the differences the formats themselves make (listed below,
// and why), each of which "diff --format-apart" tells for one; cells beyond Excel 97's grid are
// listed where the format holds them; "diff" finds exactly the three changes of a changed copy; a
// damaged package gets a German message and no crash. The program itself runs, on its own engine.
#include "Fixtures.h"
#include "ProgramRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// Formulas and validations beyond Excel 97's grid (IV65536), each far cell on a sheet of its own
// so that every used range is one cell; a name over a whole column of the wide grid.
QByteArray wideSpec() {
    return R"json(
   {"file": "Weit.xls", "alsoAs": ["xlsx", "ods"],
    "sheets": [
      {"name": "Daten", "cells": {"A1": 1, "A2": "=A1*2"}},
      {"name": "Zeilen", "cells": {"AA70000": "=$Daten.A1+1"},
       "validations": [{"range": "AA70000", "type": "whole", "formula1": "1", "formula2": "9"}]},
      {"name": "Spalten", "cells": {"IW5": "=2+2"},
       "validations": [{"range": "IW5", "type": "decimal", "formula1": "0", "formula2": "5"}]},
      {"name": "Ecke", "cells": {"XFD1048576": "=$Zeilen.AA70000+$Spalten.IW5"},
       "validations": [{"range": "XFD1048576", "type": "textLength", "formula1": "1",
                        "formula2": "3"}]}],
    "names": [{"name": "Spalte", "content": "$Daten.$A$1:$A$1048576"}]})json";
}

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
    return "{\"workbooks\": [" + original + "," + changed + "," + wideSpec() + "]}";
}

// The rows of one list of an inventory, their cells joined by "|".
QStringList listRows(const QJsonObject& inventory, const char* list) {
    QStringList rows;
    for (const QJsonValue& row : inventory["lists"][QLatin1String(list)]["rows"].toArray()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toString();
        rows << cells.join(u'|');
    }
    return rows;
}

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

    ProgramRun mappenlupe(const QStringList& arguments) {
        return runProgram(QStringLiteral(ML_MAPPENLUPE_CLI), arguments, m_cache.path());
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
        const ProgramRun run =
            mappenlupe({"diff", "--json", "--format-apart", book("Formate.xls"), book(file)});
        QVERIFY2(run.status == 0, qPrintable(run.err + QString::fromUtf8(run.out)));
        const QJsonObject differences = QJsonDocument::fromJson(run.out).object();
        QCOMPARE(differencesIn(differences), QStringList());
        QCOMPARE(differencesIn(differences["formats"].toObject()), expected);
    }

    // The changed copy: exactly the formula, the name and the procedure.
    void diffFindsTheThreeChanges() {
        const ProgramRun run = mappenlupe({"diff", book("Formate.xls"), book("Geaendert.xls")});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.out.endsWith("\n3 Unterschiede: 1 hinzugefügt, 0 entfernt, 2 geändert, 0 "
                                  "Zählungen im Protokoll.\n"),
                 run.out.constData());
        QVERIFY(run.out.contains("geändert     Daten / $B$1: Formel „=SUM(A1:A3)“ → „=SUM(A1:A2)“"));
        QVERIFY(run.out.contains("geändert     Steuer: Adresse „$B$1:$B$1“ → „$B$2:$B$2“"));
        QVERIFY(run.out.contains("hinzugefügt  Modul1 / Neu: "));
        QCOMPARE(mappenlupe({"diff", book("Formate.xls"), book("Formate.xls")}).status, 0);
    }

    // Cells beyond IV65536 are listed where the format holds them (.xlsx and .ods reach
    // XFD1048576); an .xls cannot hold them, and its lists stay as they were.
    void cellsBeyondTheXlsGrid_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("formulas");
        QTest::addColumn<QStringList>("validations");
        QTest::addColumn<QStringList>("names");
        const QStringList formulas = {
            "Daten|$A$2|=A1*2|",
            "Zeilen|$AA$70000|=Daten!A1+1|",
            "Spalten|$IW$5|=2+2|",
            "Ecke|$XFD$1048576|=Zeilen!AA70000+Spalten!IW5|",
        };
        const QStringList validations = {
            "Zeilen|$AA$70000|ValidateWholeNumber|1 - 9|General",
            "Spalten|$IW$5|ValidateDecimal|0 - 5|General",
            "Ecke|$XFD$1048576|ValidateTextLength|1 - 3|General",
        };
        QTest::newRow("xlsx") << "Weit.xlsx" << formulas << validations
                              << QStringList{"Spalte|Range|1048576|Daten|$A$1:$A$1048576"};
        QTest::newRow("ods") << "Weit.ods" << formulas << validations
                             << QStringList{"Spalte|Range|1048576|Daten|$A$1:$A$1048576"};
        QTest::newRow("xls") << "Weit.xls" << QStringList{"Daten|$A$2|=A1*2|"} << QStringList{}
                             << QStringList{"Spalte|Range|65536|Daten|$A$1:$A$65536"};
    }
    void cellsBeyondTheXlsGrid() {
        QFETCH(QString, file);
        QFETCH(QStringList, formulas);
        QFETCH(QStringList, validations);
        QFETCH(QStringList, names);
        const ProgramRun run = mappenlupe({"inventory", book(file)});
        QCOMPARE(run.status, 0);
        const QJsonObject inventory = QJsonDocument::fromJson(run.out).object();
        QCOMPARE(listRows(inventory, "formulas"), formulas);
        QCOMPARE(listRows(inventory, "validations"), validations);
        QCOMPARE(listRows(inventory, "names"), names);
    }

    // A package cut short: a German message, exit 1 for inventory and 2 for diff, no crash.
    void damagedPackage() {
        QFile whole(book("Formate.xlsx"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QFile cut(book("Kaputt.xlsx"));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(whole.readAll().left(whole.size() / 2));
        cut.close();
        const ProgramRun inventory = mappenlupe({"inventory", cut.fileName()});
        QCOMPARE(inventory.status, 1);
        QVERIFY2(inventory.err.contains("Die Arbeitsmappe ist beschädigt oder unvollständig"),
                 qPrintable(inventory.err));
        const ProgramRun diff = mappenlupe({"diff", book("Formate.xlsx"), cut.fileName()});
        QCOMPARE(diff.status, 2);
        QVERIFY(diff.err.contains("Die Arbeitsmappe ist beschädigt oder unvollständig"));
    }
};

QTEST_GUILESS_MAIN(TestFormatsEngine)
#include "tst_formats_engine.moc"
