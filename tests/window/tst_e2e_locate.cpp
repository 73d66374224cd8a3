// Double clicks on the lists of the window, on a visible LibreOffice under the test's own X
// server: each activates the item's sheet, selects the item and frames it in red where the
// engine shows it on the screen.
#include "AnalyzeFrm.h"
#include "ControlsList.h"
#include "EngineWindow.h"
#include "ExcelHandler.h"
#include "Fixtures.h"
#include "FormelnList.h"
#include "NamenList.h"
#include "ShapesList.h"
#include "ValidationenList.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using excel::Variant;

namespace {

// Each list's item on a sheet of its own, none on the first sheet, which the show command
// activates; the named range on a protected sheet; the formula far enough down that the engine
// has to scroll to it.
const QByteArray kSpec = R"({"workbooks": [{"file": "Orte.xls", "sheets": [
  {"name": "Start", "cells": {"A1": "Start"}},
  {"name": "Namen", "protect": "Kennwort", "cells": {"B3": 1, "D6": 2}},
  {"name": "Formen", "cells": {"A1": 1},
   "shapes": [{"type": "rectangle", "name": "Rechteck 1",
               "x": 100.5, "y": 60.25, "width": 120, "height": 45.5}]},
  {"name": "Steuer", "cells": {"A1": 1},
   "controls": [{"type": "button", "name": "Schaltfläche 1", "label": "Los",
                 "x": 150, "y": 40, "width": 90, "height": 30}]},
  {"name": "Rechnen", "cells": {"B2": 2, "C4": "=B2*3", "K60": "=B2/0"}},
  {"name": "Prüfen", "cells": {"A1": 1, "D8": 5},
   "validations": [{"range": "D8", "type": "whole", "operator": "between",
                    "formula1": "1", "formula2": "10"}]}],
  "names": [{"name": "Block", "content": "$Namen.$B$3:$D$6"}]}]})";

Variant activeSheet() {
    return ExcelHandler::ExcelApplication().get("ActiveWorkbook").get("ActiveSheet");
}

} // namespace

class TestE2eLocate : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_files;
    std::unique_ptr<e2e::EngineWindow> m_window;

    TAnalyzeForm& form() { return m_window->form(); }

private slots:
    void initTestCase() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "runs under its own X server");
        QString error;
        QVERIFY2(fixtures::buildWorkbooks(kSpec, m_files.path(), &error), qPrintable(error));
        m_window = std::make_unique<e2e::EngineWindow>(true);
        QVERIFY2(m_window->start(&error), qPrintable(error));
        QCOMPARE(e2e::openThroughMenu(form(), m_files.filePath(QStringLiteral("Orte.xls"))),
                 QString());
        form().findChild<QPushButton*>("btnGetFormelList")->click();
        form().findChild<QPushButton*>("btnGetValidationenList")->click();
        form().findChild<QLineEdit*>("txfPagePassword")->setText(QStringLiteral("Kennwort"));
        e2e::clickShow(form());
        QCOMPARE(e2e::lamp(form()), QStringLiteral("GREEN"));
    }

    // After a failed start there is no window to close.
    void cleanupTestCase() {
        if (m_window)
            QVERIFY(m_window->close());
    }

    void doubleClickFramesTheItem_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("sheet");
        // "range" with an address, or "shape" with a shape's name.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("item");
        // How the engine shows the selection: "cursor", "handles", or nothing (a form control
        // outside design mode).
        QTest::addColumn<QString>("selection");
        QTest::newRow("names") << "ListViewNamen" << NamenCol::Name << "Block"
                               << "Namen"
                               << "range"
                               << "$B$3:$D$6"
                               << "cursor";
        QTest::newRow("shapes") << "ListViewShapes" << ShapesCol::Name << "Rechteck 1"
                                << "Formen"
                                << "shape"
                                << "Rechteck 1"
                                << "handles";
        QTest::newRow("controls") << "ListViewControls" << ControlsCol::Art << "Button"
                                  << "Steuer"
                                  << "shape"
                                  << "Schaltfläche 1"
                                  << "";
        QTest::newRow("formulas") << "ListViewFormeln" << FormelnCol::Adresse << "$K$60"
                                  << "Rechnen"
                                  << "range"
                                  << "$K$60"
                                  << "cursor";
        QTest::newRow("validations") << "ListViewValidationen" << ValidationenCol::Adresse << "$D$8"
                                     << "Prüfen"
                                     << "range"
                                     << "$D$8"
                                     << "cursor";
    }

    void doubleClickFramesTheItem() {
        QFETCH(QString, view);
        QFETCH(int, column);
        QFETCH(QString, key);
        QFETCH(QString, sheet);
        QFETCH(QString, kind);
        QFETCH(QString, item);
        QFETCH(QString, selection);
        const QByteArray viewName = view.toLatin1();
        const int row = e2e::rowWith(form(), viewName, column, key);
        QVERIFY2(row >= 0, qPrintable(key));
        QVERIFY(activeSheet().get("Name").toString() != sheet);

        e2e::doubleClickRow(form(), viewName, row);
        QCOMPARE(activeSheet().get("Name").toString(), sheet);
        QImage with;
        QImage without;
        QVERIFY(e2e::captureFrame(form(), &with, &without));
        const QString tag = QStringLiteral("e2e-locate-%1").arg(QTest::currentDataTag());
        e2e::keepScreenshot(with, tag);
        e2e::keepScreenshot(without, tag + QStringLiteral("-danach"));

        const Variant found = kind == "range" ? activeSheet().call("Range", {item})
                                              : activeSheet().get("Shapes").call("Item", {item});
        const QRect expected = e2e::onScreen(found);
        const std::optional<QRect> frame = e2e::redFrame(with, without);
        QVERIFY(frame);
        // Whole points and the frame's last point one point short of the far edge: up to 2
        // pixels apart.
        QVERIFY2(e2e::sameEdges(*frame, expected, 3),
                 qPrintable(QStringLiteral("frame %1, item %2")
                                .arg(e2e::describe(*frame), e2e::describe(expected))));
        if (selection == "cursor")
            QVERIFY(e2e::cursorAround(without, expected, 3));
        if (selection == "handles")
            QVERIFY(e2e::handlesAround(without, expected, 6));
        QCOMPARE(e2e::lamp(form()), QStringLiteral("GREEN"));
        const QString protocol = e2e::protocolLines(form()).join('\n');
        QVERIFY(!protocol.contains("Exception") && !protocol.contains("Fehler"));
        // The activation lifted the protection with the typed password: any password goes now.
        activeSheet().call("Unprotect", {QStringLiteral("falsch")});
    }
};

QTEST_MAIN(TestE2eLocate)
#include "tst_e2e_locate.moc"
