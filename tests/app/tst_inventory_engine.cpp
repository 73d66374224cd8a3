// "mappenlupe inventory" as a user runs it, on LibreOffice: the program itself on workbooks that
// LibreOffice and WriteExcel made. Its JSON holds what the window shows for the same file; the
// exit statuses for a missing file, a file that is no workbook, wrong arguments and a batch with a
// broken file; and the user's files stay byte for byte as they were, with nothing beside them.
#include "AnalyzeFrm.h"
#include "EngineTestSupport.h"
#include "ExcelHandler.h"
#include "Fixtures.h"
#include "InventoryChecks.h"
#include "ProgramRun.h"
#include "ReportListView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>

using namespace inventoryChecks;

namespace {

const QByteArray kSpec = R"json({"workbooks": [
  {"file": "Voll.xls",
   "sheets": [
     {"name": "Daten",
      "cells": {"A1": 1, "A2": 2, "A3": 3, "B1": "=SUM(A1:A3)", "B2": "=1/0", "C1": "Text"},
      "validations": [{"range": "A1:A3", "type": "whole", "operator": "between",
                       "formula1": "1", "formula2": "10"}],
      "shapes": [{"type": "rectangle", "name": "Rechteck 1", "x": 12, "y": 60, "width": 100,
                  "height": 50}],
      "controls": [{"type": "button", "name": "Start", "label": "Los", "macro": "Modul1.Start",
                    "x": 200, "y": 20, "width": 80, "height": 25},
                   {"type": "checkbox", "name": "Haken", "label": "Ja", "x": 200, "y": 60,
                    "width": 80, "height": 20}]},
     {"name": "Versteckt", "cells": {"A1": 5}, "hidden": true},
     {"name": "Geschützt", "cells": {"A1": "=$Daten.A1*2"}, "protect": "geheim"}],
   "names": [{"name": "Werte", "content": "$Daten.$A$1:$A$3"}],
   "vba": {"modules": {"Modul1": "Sub Start()\n    Beep\nEnd Sub\n"}}},
  {"file": "Diagramm.xls", "builder": "writeexcel",
   "sheets": [
     {"name": "Daten", "cells": {"A1": 1, "A2": 2, "A3": 3, "B1": 4, "B2": 5, "B3": 6,
                                 "C1": {"formula": "=1/0", "cached": "#DIV/0!"}}},
     {"name": "Diagramm1", "kind": "chart", "type": "column", "title": "Umsatz",
      "series": [{"name": "Eins", "categories": "=Daten!$A$1:$A$3",
                  "values": "=Daten!$B$1:$B$3"}]}],
   "names": [{"name": "Feld", "refersTo": "=Daten!$A$1:$B$3"}]},
  {"file": "Klein.xls", "sheets": [{"name": "Blatt", "cells": {"A1": 1, "A2": "=A1+1"}}]}
]})json";

// Protocol lines with their time stamps masked: two runs never share the second.
QJsonArray unstamped(const QStringList& lines) {
    static const QRegularExpression stamp(
        QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d"));
    QJsonArray result;
    for (QString line : lines)
        result << line.replace(stamp, QStringLiteral("*"));
    return result;
}

// Processes whose command line holds the text (the program's engines run with a profile in the
// cache given to it).
int processesMentioning(const QByteArray& text) {
    int count = 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(text))
            ++count;
    }
    return count;
}

QStringList strings(const QJsonArray& array) {
    QStringList result;
    for (const QJsonValue& v : array)
        result << v.toString();
    return result;
}

} // namespace

class TestInventoryEngine : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_books;
    QTemporaryDir m_cache; // the program's cache, with its engine profile
    QTemporaryDir m_out;
    QMap<QString, QByteArray> m_before;
    TestEngine m_window;

    QString book(const char* name) const { return m_books.filePath(QLatin1String(name)); }

    ProgramRun mappenlupe(const QStringList& arguments,
                          const QMap<QString, QString>& extraEnv = {}) {
        return runProgram(QStringLiteral(ML_MAPPENLUPE), arguments, m_cache.path(), m_out.path(),
                          extraEnv);
    }

    // What the window shows after opening the file and running its two list buttons.
    QJsonObject window(const QString& path) {
        ExcelHandler::SetEngineFactory(
            std::make_shared<excel::LibreOfficeEngineFactory>(m_window.options));
        TAnalyzeForm form;
        form.openAtStart(path);
        form.show();
        QJsonObject result;
        if (!QTest::qWaitFor(
                [&] { return form.findChild<QToolButton*>("btnShow")->toolTip() == "YELLOW"; },
                120000)) {
            return result;
        }
        form.findChild<QPushButton*>("btnGetFormelList")->click();
        form.findChild<QPushButton*>("btnGetValidationenList")->click();
        QJsonObject lists;
        for (const auto& [key, view] : kListViews)
            lists[key] = shown(*form.findChild<ReportListView*>(view)->model());
        result["lists"] = lists;
        result["protocol"] =
            unstamped(form.findChild<QPlainTextEdit*>("txaProt")->toPlainText().split('\n'));
        form.close();
        ExcelHandler::SetEngineFactory(nullptr);
        return result;
    }

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(fixtures::buildWorkbooks(kSpec, m_books.path(), &error), qPrintable(error));
        QFile text(book("Notiz.xls"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Das ist keine Arbeitsmappe.\n");
        text.close();
        m_before = snapshot(m_books.path());
    }

    void cleanupTestCase() {
        // Every engine ended, the program's and the window's.
        QCOMPARE(officeProcessesListening(m_window.options.pipeName), 0);
        QCOMPARE(processesMentioning(m_cache.path().toUtf8()), 0);
    }

    // Byte for byte as they were, and nothing beside them (no lock file, no export).
    void cleanup() { QCOMPARE(snapshot(m_books.path()), m_before); }

    // The same report code: the JSON of each file in a batch is what the window shows.
    void sameRowsAsTheWindow() {
        const ProgramRun run = mappenlupe({"inventory", book("Voll.xls"), book("Diagramm.xls")});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        const QJsonArray elements = QJsonDocument::fromJson(run.out).array();
        QCOMPARE(elements.size(), 2);
        for (const QJsonValue& value : elements) {
            const QJsonObject printed = value.toObject();
            const QJsonObject shownInWindow = window(printed["file"].toString());
            QVERIFY2(!shownInWindow.isEmpty(), qPrintable(printed["file"].toString()));
            for (const auto& [key, view] : kListViews) {
                QCOMPARE(shownInWindow["lists"][QLatin1String(key)],
                         printed["lists"][QLatin1String(key)]);
            }
            QCOMPARE(shownInWindow["protocol"].toArray(),
                     unstamped(strings(printed["protocol"].toArray())));
        }
        // Between them the two workbooks fill every list.
        for (const auto& [key, view] : kListViews) {
            const int rows = elements[0]["lists"][QLatin1String(key)]["rows"].toArray().size() +
                             elements[1]["lists"][QLatin1String(key)]["rows"].toArray().size();
            QVERIFY2(rows > 0, key);
        }
    }

    // A machine whose fonts lack Excel's metric twins: the inventory still runs, and standard
    // error and the protocol say that positions may be off and which packages mend it.
    void missingFontsAreNamed() {
        QTemporaryDir fonts;
        QFile config(fonts.filePath(QStringLiteral("fonts.conf")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">"
                     "<fontconfig><dir>/usr/share/fonts/truetype/liberation2</dir>"
                     "<cachedir>" +
                     fonts.path().toUtf8() + "</cachedir></fontconfig>");
        config.close();
        const ProgramRun run = mappenlupe({"inventory", book("Klein.xls")},
                                   {{QStringLiteral("FONTCONFIG_FILE"), config.fileName()}});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.contains(QStringLiteral("maßgleiche Schrift")), qPrintable(run.err));
        for (const char* package : {"fonts-crosextra-carlito", "fonts-crosextra-caladea"})
            QVERIFY2(run.err.contains(QLatin1String(package)), qPrintable(run.err));
        const QStringList protocol =
            strings(QJsonDocument::fromJson(run.out).object()["protocol"].toArray());
        QVERIFY(protocol.filter(QStringLiteral("maßgleiche Schrift")).size() == 1);
    }

    void exitStatuses_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorText");  // in standard error
        QTest::addColumn<QStringList>("failed"); // files whose element carries an error
        QTest::newRow("done") << QStringList{"inventory", "Klein.xls"} << 0 << QString()
                              << QStringList{};
        QTest::newRow("missing file") << QStringList{"inventory", "Fehlt.xls"} << 1
                                      << "wurde nicht gefunden" << QStringList{"Fehlt.xls"};
        QTest::newRow("not a workbook") << QStringList{"inventory", "Notiz.xls"} << 1
                                        << "keine Excel-Arbeitsmappe" << QStringList{"Notiz.xls"};
        QTest::newRow("a broken file in a batch")
            << QStringList{"inventory", "Klein.xls", "Notiz.xls", "Voll.xls"} << 1 << "Notiz.xls"
            << QStringList{"Notiz.xls"};
        QTest::newRow("wrong arguments") << QStringList{"inventory", "--bunt", "Klein.xls"} << 2
                                         << "Unbekannte Option" << QStringList{};
        QTest::newRow("tokens without a window")
            << QStringList{"tokens", "=SUM(A1)"} << 0 << QString() << QStringList{};
    }
    void exitStatuses() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, errorText);
        QFETCH(QStringList, failed);
        QStringList files;
        for (QString& argument : arguments) {
            if (argument.endsWith(".xls")) {
                files << argument;
                argument = book(qPrintable(argument));
            }
        }
        const ProgramRun run = mappenlupe(arguments);
        QCOMPARE(run.status, status);
        QVERIFY2(run.err.contains(errorText), qPrintable(run.err));
        if (status == 2) {
            QCOMPARE(run.out, QByteArray());
            return;
        }
        if (arguments.first() != "inventory")
            return;
        const QJsonDocument json = QJsonDocument::fromJson(run.out);
        const QJsonArray elements = files.size() == 1 ? QJsonArray{json.object()} : json.array();
        QCOMPARE(elements.size(), files.size());
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QJsonObject element = elements[i].toObject();
            QCOMPARE(element["file"].toString(), book(qPrintable(files[i])));
            QCOMPARE(element.contains("error"), failed.contains(files[i]));
            // The others are done in full.
            if (!failed.contains(files[i]))
                QVERIFY(!element["lists"]["formulas"]["rows"].toArray().isEmpty());
        }
    }

    // The README's sample: made by its script, it fills every list of the inventory.
    void sampleFillsEveryList() {
        const QString sample = m_out.filePath("Beispiel.xls");
        QProcess make;
        make.setProcessChannelMode(QProcess::MergedChannels);
        make.start(QStringLiteral(ML_SOURCE_DIR "/scripts/make-sample.sh"), {sample});
        QVERIFY(make.waitForFinished(240000));
        QVERIFY2(make.exitCode() == 0, make.readAll().constData());

        const ProgramRun run = mappenlupe({"inventory", sample});
        QCOMPARE(run.status, 0);
        const QJsonObject element = QJsonDocument::fromJson(run.out).object();
        for (const auto& [key, view] : kListViews)
            QVERIFY2(!element["lists"][QLatin1String(key)]["rows"].toArray().isEmpty(), key);
        QCOMPARE(element["lists"]["charts"]["rows"][0][3].toString(), "Diagramm1");
        QVERIFY(element["lists"]["charts"]["rows"][0][4].toString().startsWith("=SERIES("));
        bool errorResult = false;
        for (const QJsonValue& row : element["lists"]["formulas"]["rows"].toArray())
            errorResult = errorResult || row[3].toString() == "#DIV/0!";
        QVERIFY(errorResult);
        const QStringList protocol = strings(element["protocol"].toArray());
        QVERIFY(protocol.contains("- Unsichtbar -->> Sichtbar geschaltet !!!"));
        QVERIFY(protocol.contains("3. Sheet-Name: Geschützt"));
    }

    // CSV files in the folder asked for, named after the workbook; nothing on standard output.
    void csvFolder() {
        const QString folder = m_out.filePath("csv");
        const ProgramRun run = mappenlupe({"inventory", "--csv", folder, book("Klein.xls")});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QByteArray());
        QFile formulas(folder + "/Klein.formulas.csv");
        QVERIFY(formulas.open(QIODevice::ReadOnly));
        QCOMPARE(formulas.readAll(),
                 QByteArray("Sheet-Name,Adresse,Formel,Error\r\nBlatt,$A$2,=A1+1,\r\n"));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 8);
    }
};

QTEST_MAIN(TestInventoryEngine)
#include "tst_inventory_engine.moc"
