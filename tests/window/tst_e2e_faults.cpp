// What went wrong for users of the window on a visible LibreOffice, under the test's own X
// server: a frozen first open, a pile of blank workbooks, an export without the long-run lists, a
// frame over a whole-column name, "Save changes?" after our own unprotecting, a silent broken
// file, and raw engine texts once the engine's window was closed by hand.
#include "AnalyzeFrm.h"
#include "AutomationError.h"
#include "EngineWindow.h"
#include "ExcelHandler.h"
#include "FileDialogAnswerer.h"
#include "Fixtures.h"
#include "FormelnList.h"
#include "ListDescriptions.h"
#include "MessageBoxCatcher.h"
#include "NamenList.h"
#include "Progress.h"
#include "ReportListView.h"
#include "WorkbookCommands.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

using excel::Variant;

namespace {

// A name over whole columns as users define them; a protected sheet; a formula and a validation
// for the long-run lists. The chart workbook is the first one an engine opens.
const QByteArray kSpec = R"({"workbooks": [
 {"file": "Orte.xls", "sheets": [
  {"name": "Start", "cells": {"A1": "Start"}},
  {"name": "Daten", "protect": "Kennwort", "cells": {"A1": 1, "B3": 2, "C4": "=B3*2"},
   "validations": [{"range": "C4", "type": "whole", "operator": "between",
                    "formula1": "1", "formula2": "10"}]}],
  "names": [{"name": "Spalten", "content": "$Daten.$A$1:$Z$65520"},
            {"name": "Zelle", "content": "$Daten.$B$3"}]},
 {"file": "Diagramme.xls", "builder": "writeexcel",
  "sheets": [
   {"name": "Daten", "cells": {"A1": 1, "A2": 2, "A3": 3, "B1": 4, "B2": 5, "B3": 6}},
   {"name": "Diagramm1", "kind": "chart", "type": "column", "title": "Umsatz",
    "series": [{"name": "Eins", "categories": "=Daten!$A$1:$A$3",
                "values": "=Daten!$B$1:$B$3"}]}]}]})";

Variant application() {
    return ExcelHandler::ExcelApplication();
}

bool serves(const Variant& workbook) {
    try {
        workbook.get("ActiveSheet");
        return true;
    } catch (const excel::AutomationError&) {
        return false;
    }
}

int rows(const TAnalyzeForm& form, const char* view) {
    return form.findChild<ReportListView*>(QLatin1String(view))->list().rows();
}

QStringList rowsOf(const QJsonObject& list) {
    QStringList texts;
    for (const QJsonValue& row : list["rows"].toArray()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toString();
        texts << cells.join('|');
    }
    return texts;
}

} // namespace

class TestE2eFaults : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_files;
    std::unique_ptr<e2e::EngineWindow> m_window;

    TAnalyzeForm& form() { return m_window->form(); }
    QString file(const char* name) const { return m_files.filePath(QLatin1String(name)); }

    void openShown(const char* name) {
        QCOMPARE(e2e::openThroughMenu(form(), file(name)), QString());
        form().findChild<QLineEdit*>("txfPagePassword")->setText(QStringLiteral("Kennwort"));
        e2e::clickShow(form());
        QCOMPARE(e2e::lamp(form()), QStringLiteral("GREEN"));
    }

private slots:
    void initTestCase() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "runs under its own X server");
        QString error;
        QVERIFY2(fixtures::buildWorkbooks(kSpec, m_files.path(), &error), qPrintable(error));
        QFile broken(file("Kaputt.xls"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("Dies ist keine Arbeitsmappe.\n");
        broken.close();
        m_window = std::make_unique<e2e::EngineWindow>(true);
        QVERIFY2(m_window->start(&error), qPrintable(error));
    }

    void cleanupTestCase() {
        if (m_window)
            QVERIFY(m_window->close());
    }

    // The engine's first load with charts takes seconds: the window goes on handling its events
    // meanwhile, and the progress dialog stands from the start.
    void firstOpenKeepsThePainting() {
        int ticksWithProgress = 0;
        bool loadingSeen = false;
        qint64 longestGapMs = 0;
        QElapsedTimer sinceTick;
        QTimer ticker;
        // Ticks before the progress belong to the open dialog.
        connect(&ticker, &QTimer::timeout, this, [&] {
            if (!ProgressIsRunning() || !ProgressDialog()->isVisible()) {
                sinceTick.restart();
                return;
            }
            ++ticksWithProgress;
            loadingSeen = loadingSeen || form().commands().lists()[ListId::Namen].rows() == 0;
            longestGapMs = std::max(longestGapMs, sinceTick.restart());
        });
        ticker.start(20);
        sinceTick.start();
        QElapsedTimer open;
        open.start();
        QCOMPARE(e2e::openThroughMenu(form(), file("Diagramme.xls")), QString());
        ticker.stop();
        qInfo("first open %lld ms, %d ticks under the progress dialog, longest wait for the event "
              "loop %lld ms",
              open.elapsed(), ticksWithProgress, longestGapMs);
        QCOMPARE(e2e::lamp(form()), QStringLiteral("YELLOW"));
        QVERIFY(ticksWithProgress >= 3);
        // The window handled its events while the engine was still loading.
        QVERIFY(loadingSeen);
        QVERIFY(!ProgressIsRunning());
    }

    void tenOpensLeaveOneWorkbook() {
        for (int n = 0; n < 10; ++n)
            QCOMPARE(e2e::openThroughMenu(form(), file("Orte.xls")), QString());
        QCOMPARE(application().get("Workbooks").get("Count").toInt(), 1);
        QCOMPARE(application().get("ActiveWorkbook").get("Name").toString(), "Orte.xls");
    }

    // Formulas and validations come by buttons; the export runs them when they were not pressed.
    void exportHoldsTheLongRunLists() {
        QCOMPARE(e2e::openThroughMenu(form(), file("Orte.xls")), QString());
        QCOMPARE(rows(form(), "ListViewFormeln"), 0);
        const QString target = file("Orte.json");
        FileDialogAnswerer answerer(target);
        MessageBoxCatcher catcher;
        form().findChild<QAction*>("menuExportJson")->trigger();
        QCOMPARE(answerer.count, 1);
        QCOMPARE(catcher.title, QStringLiteral("Export"));
        QFile written(target);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QJsonObject lists = QJsonDocument::fromJson(written.readAll())["lists"].toObject();
        QCOMPARE(rowsOf(lists["formulas"].toObject()), QStringList{"Daten|$C$4|=B3*2|"});
        QCOMPARE(rowsOf(lists["validations"].toObject()).size(), 1);
        QVERIFY(!ProgressIsRunning());
    }

    // LibreOffice selects all of A1:Z65520; the frame keeps to what its grid shows.
    void wholeColumnNameIsFramedWhereVisible() {
        openShown("Orte.xls");
        const int row = e2e::rowWith(form(), "ListViewNamen", NamenCol::Name, "Spalten");
        QVERIFY(row >= 0);
        e2e::doubleClickRow(form(), "ListViewNamen", row);
        QImage with;
        QImage without;
        QVERIFY(e2e::captureFrame(form(), &with, &without));
        e2e::keepScreenshot(with, QStringLiteral("e2e-faults-spalten"));
        QVERIFY(ExcelHandler::IsExcelAlive());
        const Variant window = application().get("ActiveWindow");
        const QRect grid = e2e::onScreen(window.get("VisibleRange"));
        const std::optional<QRect> frame = e2e::redFrame(with, without);
        QVERIFY(frame);
        QVERIFY2(grid.adjusted(-3, -3, 3, 3).contains(*frame),
                 qPrintable(QStringLiteral("frame %1, grid %2")
                                .arg(e2e::describe(*frame), e2e::describe(grid))));
        // It starts at A1, which is in sight.
        const QRect a1 = e2e::onScreen(
            application().get("ActiveWorkbook").get("ActiveSheet").call("Range", {"A1"}));
        QVERIFY2(qAbs(frame->left() - a1.left()) <= 3 && qAbs(frame->top() - a1.top()) <= 3,
                 qPrintable(e2e::describe(*frame)));
    }

    // A filter on the names: Enter on the one row it shows frames that name's cell, not the
    // list's row of the same number.
    void locateThroughTheFilter() {
        auto* field = form().findChild<QLineEdit*>("ListViewNamenFilter");
        auto* view = form().findChild<ReportListView*>("ListViewNamen");
        auto* tabs = form().findChild<QTabWidget*>("PageControlMain");
        tabs->setCurrentIndex(tabs->indexOf(view->parentWidget()));
        field->setText(QStringLiteral("zELLE"));
        QCOMPARE(view->shownRows(), 1);
        QCOMPARE(form().findChild<QLabel*>("ListViewNamenZeilen")->text(), "1 von 2 Zeilen");
        e2e::keepScreenshot(form().grab().toImage(), QStringLiteral("e2e-faults-filter-fenster"));
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QImage with;
        QImage without;
        QVERIFY(e2e::captureFrame(form(), &with, &without));
        e2e::keepScreenshot(with, QStringLiteral("e2e-faults-filter"));
        const QRect cell = e2e::onScreen(
            application().get("ActiveWorkbook").get("ActiveSheet").call("Range", {"B3"}));
        const std::optional<QRect> frame = e2e::redFrame(with, without);
        QVERIFY(frame);
        QVERIFY2(e2e::sameEdges(*frame, cell, 3),
                 qPrintable(e2e::describe(*frame) + " / " + e2e::describe(cell)));
        field->clear();
    }

    // Unprotecting and outlining are ours: the workbook stays as saved, and LibreOffice has
    // nothing to ask about when its window is closed.
    void ourChangesLeaveTheWorkbookSaved() {
        const Variant workbook = application().get("ActiveWorkbook");
        QCOMPARE(workbook.get("ActiveSheet").get("Name").toString(), "Daten");
        QVERIFY(workbook.get("Saved").toBool());
    }

    void brokenFileSaysWhyAndClearsTheLists() {
        QCOMPARE(e2e::openThroughMenu(form(), file("Orte.xls")), QString());
        QVERIFY(rows(form(), "ListViewNamen") > 0);
        const QString said = e2e::openThroughMenu(form(), file("Kaputt.xls"));
        QVERIFY(!said.isEmpty());
        QCOMPARE(said, ExcelHandler::LastOpenError());
        QVERIFY2(e2e::protocolLines(form()).join('\n').contains(said),
                 qPrintable(e2e::protocolLines(form()).join('\n')));
        for (const char* view : {"ListViewNamen", "ListViewFormeln", "ListViewCharts"})
            QCOMPARE(rows(form(), view), 0);
        QCOMPARE(e2e::lamp(form()), QStringLiteral("RED"));
        QCOMPARE(application().get("Workbooks").get("Count").toInt(), 0);
    }

    // The user closes LibreOffice's window of the workbook while the engine has another one
    // open: it goes without asking, and the next double click says in German that the workbook
    // is gone.
    void windowClosedByHandGivesAGermanMessage() {
        openShown("Orte.xls");
        const Variant other = application().get("Workbooks").call("Add");
        application().get("Workbooks").call("Item", {"Orte.xls"}).call("Activate");
        QTest::qWait(500);
        // Our own window's title names the file too. Asked again until it goes: LibreOffice
        // may not have its window ready for the request yet.
        const Variant orte = application().get("Workbooks").call("Item", {"Orte.xls"});
        QTRY_VERIFY_WITH_TIMEOUT(
            (e2e::closeWindowTitled(QStringLiteral("Orte.xls - LibreOffice")), !serves(orte)),
            20000);
        QVERIFY(form().isVisible());
        const int row = e2e::rowWith(form(), "ListViewNamen", NamenCol::Name, "Zelle");
        MessageBoxCatcher catcher;
        e2e::doubleClickRow(form(), "ListViewNamen", row);
        QTest::qWait(300);
        const QStringList protocol = e2e::protocolLines(form());
        const QString shown = protocol.mid(protocol.size() - 4).join('\n') + '\n' + catcher.text;
        QVERIFY2(shown.contains(QStringLiteral("nicht mehr geöffnet")), qPrintable(shown));
        for (const char* english : {"unsatisfied", "interface", "disposed", "Disposed"})
            QVERIFY2(!shown.contains(QLatin1String(english)), qPrintable(shown));
        QVERIFY(ExcelHandler::IsExcelAlive());
        other.call("Close");
    }
};

QTEST_MAIN(TestE2eFaults)
#include "tst_e2e_faults.moc"
