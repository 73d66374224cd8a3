// One workbook's road through the window on a visible LibreOffice under the test's own X server:
// "&Öffnen" with the real dialog, the general report, the status button, a frame over a cell,
// "Schliessen" and the end of the program. The user's file and its folder stay exactly as they
// were.
#include "AnalyzeFrm.h"
#include "AutomationError.h"
#include "EngineWindow.h"
#include "ExcelHandler.h"
#include "Fixtures.h"

#include <QAction>
#include <QLineEdit>
#include <QtTest>

using excel::Variant;

namespace {

// Data away from A1 on every sheet; the first sheet protected, the last one hidden.
const QByteArray kSpec = R"({"workbooks": [{"file": "Mappe.xls", "sheets": [
  {"name": "Geschützt", "protect": "Kennwort", "cells": {"C3": 1, "D4": "=C3*2", "E6": "Ende"}},
  {"name": "Daten", "cells": {"B2": 1, "D5": 2}},
  {"name": "Versteckt", "hidden": true, "cells": {"F10": 7, "G12": 8}}]}]})";

Variant application() {
    return ExcelHandler::ExcelApplication();
}

Variant sheet(const char* name) {
    return application()
        .get("ActiveWorkbook")
        .get("Sheets")
        .call("Item", {QString::fromUtf8(name)});
}

// The sheet's heading and its six used-range lines, as the general report writes them.
QStringList usedRangeLines(int index, const QString& name, int row, int rows, int column,
                           int columns) {
    return {QStringLiteral("%1. Sheet-Name: %2").arg(index).arg(name),
            QStringLiteral("- 1. Zeile mit Werten: %1").arg(row),
            QStringLiteral("  Anzahl Zeilen: %1").arg(rows),
            QStringLiteral("  Letzte verwendete Zeile: %1").arg(row + rows - 1),
            QStringLiteral("  1. Spalte mit Werten: %1").arg(column),
            QStringLiteral("  Anzahl Spalten: %1").arg(columns),
            QStringLiteral("  Letzte verwendete Spalte: %1").arg(column + columns - 1)};
}

} // namespace

class TestE2eOpen : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_built;
    QTemporaryDir m_user; // the user's folder: the workbook and nothing else
    QString m_path;
    QMap<QString, QByteArray> m_before;
    std::unique_ptr<e2e::EngineWindow> m_window;

    TAnalyzeForm& form() { return m_window->form(); }

    void fileUnchanged() { QCOMPARE(e2e::folderContents(m_user.path()), m_before); }

private slots:
    void initTestCase() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "runs under its own X server");
        QString error;
        QVERIFY2(fixtures::buildWorkbooks(kSpec, m_built.path(), &error), qPrintable(error));
        m_path = m_user.filePath(QStringLiteral("Mappe.xls"));
        QVERIFY(QFile::copy(m_built.filePath(QStringLiteral("Mappe.xls")), m_path));
        m_before = e2e::folderContents(m_user.path());
        QCOMPARE(m_before.keys(), QStringList{"Mappe.xls"});

        m_window = std::make_unique<e2e::EngineWindow>(true);
        QVERIFY2(m_window->start(&error), qPrintable(error));
    }

    // The yellow lamp, the general report with each sheet's used range, the hidden sheet
    // switched visible; the engine stays hidden.
    void openRunsTheGeneralReport() {
        QCOMPARE(e2e::openThroughMenu(form(), m_path), QString());
        QCOMPARE(e2e::lamp(form()), QStringLiteral("YELLOW"));
        QCOMPARE(form().findChild<QLineEdit*>("txfFileName")->text(), QStringLiteral("Mappe.xls"));
        QCOMPARE(application().get("Visible").toBool(), false);
        QCOMPARE(application().get("ActiveWorkbook").get("Name").toString(),
                 QStringLiteral("Mappe.xls"));

        const QStringList lines = e2e::protocolLines(form());
        QCOMPARE(lines.value(0), QStringLiteral("Allgemeine Informationen:"));
        const auto section = [&lines](const QString& heading) {
            return lines.mid(lines.indexOf(heading), 8);
        };
        QCOMPARE(section("1. Sheet-Name: Geschützt").mid(0, 7),
                 usedRangeLines(1, "Geschützt", 3, 4, 3, 3));
        QCOMPARE(section("2. Sheet-Name: Daten").mid(0, 7), usedRangeLines(2, "Daten", 2, 4, 2, 3));
        const QStringList hidden = section("3. Sheet-Name: Versteckt");
        QCOMPARE(hidden.mid(0, 7), usedRangeLines(3, "Versteckt", 10, 3, 6, 2));
        QCOMPARE(hidden.value(7), QStringLiteral("- Unsichtbar -->> Sichtbar geschaltet !!!"));
        QCOMPARE(lines.count("- Unsichtbar -->> Sichtbar geschaltet !!!"), 1);
        QVERIFY(lines.contains("- Anzahl Namen im Workbook: 0"));

        QCOMPARE(sheet("Versteckt").get("Visible").toInt(), -1);
        fileUnchanged();
    }

    // Green lamp, the engine's window on the screen with the first sheet active and unprotected
    // by the typed password.
    void showBringsTheEngineUp() {
        const QImage hidden = e2e::grabScreen();
        form().findChild<QLineEdit*>("txfPagePassword")->setText(QStringLiteral("Kennwort"));
        e2e::clickShow(form());
        QCOMPARE(e2e::lamp(form()), QStringLiteral("GREEN"));
        QCOMPARE(application().get("Visible").toBool(), true);
        QCOMPARE(application().get("ActiveWorkbook").get("ActiveSheet").get("Name").toString(),
                 QStringLiteral("Geschützt"));
        QVERIFY(!e2e::protocolLines(form()).join('\n').contains("Fehler"));
        // Unprotected: any password is taken now.
        sheet("Geschützt").call("Unprotect", {QStringLiteral("falsch")});

        // The engine's grid is painted where its pane puts the cells.
        const QRect cell = e2e::onScreen(sheet("Geschützt").call("Range", {"$H$12"}));
        QVERIFY2(QGuiApplication::primaryScreen()->geometry().contains(cell),
                 qPrintable(QStringLiteral("%1,%2").arg(cell.left()).arg(cell.top())));
        QImage shown;
        const auto white = [&shown, cell] {
            shown = e2e::grabScreen();
            return QColor(shown.pixel(cell.center())) == QColor(Qt::white);
        };
        QVERIFY(QTest::qWaitFor(white, 10000));
        QVERIFY(QColor(hidden.pixel(cell.center())) != QColor(Qt::white));
        e2e::keepScreenshot(shown, QStringLiteral("e2e-open-shown"));
        fileUnchanged();
    }

    // The frame over a selected cell lies on the engine's cell cursor, where the pane puts the
    // cell, and once gone leaves the screen as it was.
    void highlightFramesTheCell() {
        const Variant cell = sheet("Geschützt").call("Range", {"$D$4"});
        cell.call("Select");
        const QRect expected = e2e::onScreen(cell);
        QImage before;
        QVERIFY(QTest::qWaitFor(
            [&before, expected] {
                before = e2e::grabScreen();
                return e2e::cursorAround(before, expected, 3);
            },
            10000));

        form().commands().highlightArea(cell.get("Top").toInt(), cell.get("Left").toInt(),
                                        cell.get("Width").toInt(), cell.get("Height").toInt());
        QImage with;
        QImage without;
        QVERIFY(e2e::captureFrame(form(), &with, &without));
        e2e::keepScreenshot(with, QStringLiteral("e2e-open-frame"));
        const std::optional<QRect> frame = e2e::redFrame(with, without);
        QVERIFY(frame);
        QVERIFY2(e2e::sameEdges(*frame, expected, 3),
                 qPrintable(QStringLiteral("frame %1, cell %2")
                                .arg(e2e::describe(*frame), e2e::describe(expected))));
        QVERIFY(e2e::cursorAround(without, *frame, 3));
        const QRect around = frame->adjusted(-8, -8, 8, 8);
        QCOMPARE(without.copy(around), before.copy(around));
    }

    void closeLeavesTheFileAsItWas() {
        form().findChild<QAction*>("menuClose")->trigger();
        QCOMPARE(e2e::lamp(form()), QStringLiteral("RED"));
        QCOMPARE(application().get("Visible").toBool(), false);
        fileUnchanged();
    }

    void endQuitsTheEngine() {
        QVERIFY(m_window->close());
        fileUnchanged();
    }
};

QTEST_MAIN(TestE2eOpen)
#include "tst_e2e_open.moc"
