// The names report and its locate action on the LibreOffice engine, on a workbook that
// LibreOffice wrote: a block, a single cell, a constant, a broken reference and a range on a
// protected sheet.
#include "AutomationError.h"
#include "EngineTestSupport.h"
#include "Fixtures.h"
#include "NamenList.h"
#include "RecordingContext.h"

#include <QtTest>

using excel::Variant;

namespace {

const QByteArray kSpec = R"({"workbooks": [{"file": "Namen.xls",
  "sheets": [{"name": "Tabelle1", "cells": {"B2": 1, "D5": 2}},
             {"name": "Geschützt", "cells": {"A1": 6}, "protect": "geheim"},
             {"name": "Weg", "cells": {"A1": 1}}],
  "names": [{"name": "Bereich", "content": "$Tabelle1.$B$2:$D$5"},
            {"name": "Zelle", "content": "$Tabelle1.$B$2"},
            {"name": "Konstante", "content": "5"},
            {"name": "Kaputt", "content": "$Weg.$A$1"},
            {"name": "Schutz", "content": "$Geschützt.$A$1:$A$3"}],
  "deleteSheets": ["Weg"]}]})";

// Row texts by name: "Typ|Anzahl|Sheet|Adresse".
QMap<QString, QString> rowsByName(const ReportList& list) {
    QMap<QString, QString> rows;
    for (int row = 0; row < list.rows(); ++row)
        rows.insert(list.text(row, NamenCol::Name), list.rowTexts(row).mid(1).join('|'));
    return rows;
}

} // namespace

class TestNamenEngine : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_files;
    RunningEngine m_office;

    Variant open() {
        return m_office.app.get("Workbooks").call("Open", {m_files.filePath("Namen.xls")});
    }

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(fixtures::buildWorkbooks(kSpec, m_files.path(), &error), qPrintable(error));
        QVERIFY2(m_office.start(&error), qPrintable(error));
    }

    void cleanupTestCase() {
        m_office.stop();
        QCOMPARE(officeProcessesListening(m_office.setup.options.pipeName), 0);
    }

    void cleanup() { closeAllWorkbooks(m_office.app); }

    // Every name listed as its kind says, whether or not the password lifts the protection; the
    // right one leaves the sheet of the named range unprotected.
    void listsEveryName_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("unprotected");
        QTest::newRow("right password") << "geheim" << true;
        QTest::newRow("wrong password") << "falsch" << false;
    }

    void listsEveryName() {
        QFETCH(QString, password);
        QFETCH(bool, unprotected);
        const Variant book = open();
        RecordingContext ctx(m_office.app);
        ctx.password = password;
        ReportList list(namenColumns());
        getNamenInfos(ctx, list);

        QMap<QString, QString> rows = rowsByName(list);
        QCOMPARE(ctx.steps, 5);
        QVERIFY2(rows.value("Kaputt").startsWith("None|0||=") &&
                     rows.value("Kaputt").contains("#REF!"),
                 qPrintable(rows.value("Kaputt")));
        rows.remove("Kaputt");
        const QMap<QString, QString> expected{{"Bereich", "Range|12|Tabelle1|$B$2:$D$5"},
                                              {"Zelle", "Range|1|Tabelle1|$B$2:$B$2"},
                                              {"Konstante", "None|0||=5"},
                                              {"Schutz", "Range|3|Geschützt|$A$1:$A$3"}};
        QCOMPARE(rows, expected);

        const Variant sheet = book.get("Sheets").call("Item", {"Geschützt"});
        if (unprotected)
            sheet.call("Unprotect", {"falsch"});
        else
            QVERIFY_THROWS_EXCEPTION(excel::AutomationError, sheet.call("Unprotect", {"falsch"}));
    }

    // The addresses the report wrote are ones the engine takes back: the double click selects
    // the range on its sheet and frames it by its rounded points.
    void locateTakesTheListedAddress_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("address");
        QTest::newRow("block") << "Bereich"
                               << "Tabelle1"
                               << "$B$2:$D$5";
        QTest::newRow("single cell") << "Zelle"
                                     << "Tabelle1"
                                     << "$B$2";
        QTest::newRow("protected sheet") << "Schutz"
                                         << "Geschützt"
                                         << "$A$1:$A$3";
    }

    void locateTakesTheListedAddress() {
        QFETCH(QString, name);
        QFETCH(QString, sheet);
        QFETCH(QString, address);
        const Variant book = open();
        RecordingContext ctx(m_office.app);
        ctx.password = "geheim";
        ReportList list(namenColumns());
        getNamenInfos(ctx, list);
        int row = 0;
        while (row < list.rows() && list.text(row, NamenCol::Name) != name)
            ++row;

        locateNamen(ctx, list, row);
        QCOMPARE(ctx.activated, QStringList{sheet});
        QCOMPARE(book.get("ActiveSheet").get("Name").toString(), sheet);
        const Variant range = book.get("ActiveSheet").call("Range", {address});
        const std::array<int, 4> points{range.get("Top").toInt(), range.get("Left").toInt(),
                                        range.get("Width").toInt(), range.get("Height").toInt()};
        QVERIFY(points[2] > 0 && points[3] > 0);
        QCOMPARE(ctx.highlights.size(), 1);
        QCOMPARE(ctx.highlights[0], points);
    }
};

QTEST_GUILESS_MAIN(TestNamenEngine)
#include "tst_namen_engine.moc"
