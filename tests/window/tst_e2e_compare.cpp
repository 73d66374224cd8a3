// "Vergleichen mit…" on a visible LibreOffice under the test's own X server: a copy of the loaded
// workbook with one formula and one name changed gives exactly those two differences, the loaded
// workbook stays the engine's only, active, shown and unmodified one, a double click frames the
// changed formula's cell, and a damaged package gives a German message.
#include "AnalyzeFrm.h"
#include "DifferenceList.h"
#include "EngineWindow.h"
#include "ExcelHandler.h"
#include "FileDialogAnswerer.h"
#include "Fixtures.h"
#include "MessageBoxCatcher.h"
#include "ReportListView.h"

#include <QAction>
#include <QTabWidget>
#include <QtTest>

using excel::Variant;

namespace {

// The first sheet is the one the show command activates; the formula stands on another.
const QByteArray kSpec = R"({"workbooks": [
 {"file": "Alt.xls", "sheets": [
   {"name": "Start", "cells": {"A1": "Start"}},
   {"name": "Daten", "cells": {"B2": 2, "B3": 5, "C2": "=B2*3", "C3": "=B3+1"}}],
  "names": [{"name": "Steuersatz", "content": "$Daten.$B$2"}]},
 {"file": "Neu.xls", "alsoAs": ["xlsx"], "sheets": [
   {"name": "Start", "cells": {"A1": "Start"}},
   {"name": "Daten", "cells": {"B2": 2, "B3": 5, "C2": "=B2*4", "C3": "=B3+1"}}],
  "names": [{"name": "Steuersatz", "content": "$Daten.$B$3"}]}]})";

Variant application() {
    return ExcelHandler::ExcelApplication();
}

} // namespace

class TestE2eCompare : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_files;
    std::unique_ptr<e2e::EngineWindow> m_window;

    TAnalyzeForm& form() { return m_window->form(); }
    QString file(const char* name) const { return m_files.filePath(QLatin1String(name)); }

    // The text of the error box, empty when none came up.
    QString compareWith(const QString& path) {
        FileDialogAnswerer answerer(path);
        MessageBoxCatcher catcher;
        form().findChild<QAction*>("menuCompare")->trigger();
        if (answerer.count != 1)
            return QStringLiteral("the dialog came up %1 times").arg(answerer.count);
        return catcher.text;
    }

    QStringList differences() {
        const ReportList& list = form().findChild<ReportListView*>("ListViewUnterschiede")->list();
        QStringList rows;
        for (int row = 0; row < list.rows(); ++row)
            rows << list.rowTexts(row).mid(0, DifferenceCol::Alt).join('|');
        return rows;
    }

    void checkLoadedUntouched() {
        QCOMPARE(application().get("Workbooks").get("Count").toInt(), 1);
        const Variant workbook = application().get("ActiveWorkbook");
        QCOMPARE(workbook.get("Name").toString(), "Alt.xls");
        QVERIFY(workbook.get("Saved").toBool());
        QVERIFY(application().get("Visible").toBool());
        QCOMPARE(e2e::lamp(form()), QStringLiteral("GREEN"));
    }

private slots:
    void initTestCase() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "runs under its own X server");
        QString error;
        QVERIFY2(fixtures::buildWorkbooks(kSpec, m_files.path(), &error), qPrintable(error));
        // A package cut off half way.
        QFile whole(file("Neu.xlsx"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QFile broken(file("Kaputt.xlsx"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(whole.read(whole.size() / 2));
        broken.close();
        m_window = std::make_unique<e2e::EngineWindow>(true);
        QVERIFY2(m_window->start(&error), qPrintable(error));
        QCOMPARE(e2e::openThroughMenu(form(), file("Alt.xls")), QString());
        e2e::clickShow(form());
        QCOMPARE(e2e::lamp(form()), QStringLiteral("GREEN"));
    }

    void cleanupTestCase() {
        if (m_window)
            QVERIFY(m_window->close());
    }

    void exactlyTheTwoChanges() {
        QCOMPARE(compareWith(file("Neu.xls")), QString());
        QCOMPARE(differences(), QStringList({"Namen|geändert|Steuersatz|Adresse",
                                             "Formeln|geändert|Daten / $C$2|Formel"}));
        auto* tabs = form().findChild<QTabWidget*>("PageControlMain");
        QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("TabSheetUnterschiede"));
        checkLoadedUntouched();
        const QString protocol = e2e::protocolLines(form()).join('\n');
        QVERIFY(!protocol.contains("Exception") && !protocol.contains("Fehler"));
    }

    // As a double click on the formulas list would: the sheet activated, the cell selected and
    // framed.
    void doubleClickFramesTheChangedFormula() {
        const int row =
            e2e::rowWith(form(), "ListViewUnterschiede", DifferenceCol::Liste, "Formeln");
        QVERIFY(row >= 0);
        e2e::doubleClickRow(form(), "ListViewUnterschiede", row);
        const Variant sheet = application().get("ActiveWorkbook").get("ActiveSheet");
        QCOMPARE(sheet.get("Name").toString(), "Daten");
        QImage with;
        QImage without;
        QVERIFY(e2e::captureFrame(form(), &with, &without));
        e2e::keepScreenshot(with, QStringLiteral("e2e-compare-formel"));
        const QRect cell = e2e::onScreen(sheet.call("Range", {"C2"}));
        const std::optional<QRect> frame = e2e::redFrame(with, without);
        QVERIFY(frame);
        QVERIFY2(e2e::sameEdges(*frame, cell, 3),
                 qPrintable(e2e::describe(*frame) + " / " + e2e::describe(cell)));
        QVERIFY(e2e::cursorAround(without, cell, 3));
        checkLoadedUntouched();
    }

    // The reason in German, in the box and the protocol; the window goes on with the loaded
    // workbook.
    void damagedPackageSaysWhy() {
        const QString said = compareWith(file("Kaputt.xlsx"));
        const QString lead =
            QStringLiteral("Vergleich mit „%1“ nicht möglich: ").arg(file("Kaputt.xlsx"));
        QVERIFY2(said.startsWith(lead) && said.size() > lead.size() + 10, qPrintable(said));
        for (const char* english : {"Exception", "error", "failed", "IOException"})
            QVERIFY2(!said.contains(QLatin1String(english)), qPrintable(said));
        QVERIFY(e2e::protocolLines(form()).last().endsWith(" - Fehler: " + said));
        checkLoadedUntouched();
        QCOMPARE(compareWith(file("Neu.xls")), QString());
        QCOMPARE(differences().size(), 2);
    }
};

QTEST_MAIN(TestE2eCompare)
#include "tst_e2e_compare.moc"
