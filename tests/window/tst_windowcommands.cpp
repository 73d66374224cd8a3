/*
 * Drives TAnalyzeForm's menu actions, status button and highlight timer against an in-memory
 * engine. The workbooks are JSON descriptions written into a temporary folder. Each case gets a
 * new engine, factory and form in init. cleanup then destroys the form, ends any progress dialog
 * and clears the factory, in that order. The status button's tooltip acts as a lamp reading RED,
 * YELLOW or GREEN. FileDialogAnswerer answers the open dialog and MessageBoxCatcher catches error
 * boxes.
 */
#include "AnalyzeFrm.h"
#include "ExcelHandler.h"
#include "FileDialogAnswerer.h"
#include "MemoryEngine.h"
#include "MessageBoxCatcher.h"
#include "Progress.h"
#include "RunGuard.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// The window's menu, status button and frame driving the commands on the in-memory engine, with
// the real open dialog.
namespace {

// Finds a child by object name; yields null when no child has that name and type.
template <typename T> T* child(const QObject& form, const char* name) {
    return form.findChild<T*>(QLatin1String(name));
}

// The lamp state is the status button's tooltip text.
QString lamp(const TAnalyzeForm& form) {
    return child<QToolButton>(form, "btnShow")->toolTip();
}

} // namespace

class TestWindowCommands : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(m_dir.isValid());
        // m_engine is reset before the factory is built from it; later checks read the
        // application's properties from it.
        m_engine = memengine::MemoryEngine();
        ExcelHandler::SetEngineFactory(std::make_shared<memengine::MemoryEngineFactory>(m_engine));
        m_form = std::make_unique<TAnalyzeForm>();
        m_form->show();
        // Polls until the form reports that its engine is ready.
        QTRY_VERIFY(m_form->excelInit());
    }
    void cleanup() {
        m_form.reset();
        ProgressEnd();
        ExcelHandler::SetEngineFactory(nullptr);
    }

    void openShowClose() {
        const QString path = writeWorkbook("Mappe.xls", R"({"sheets": [{"name": "Tabelle1",
                                                        "cells": {"B2": 1, "D5": 2}}]})");
        // Tab 3 is selected first so that the check on the current tab shows that opening switches
        // to tab 0.
        m_form->selectTab(3);
        FileDialogAnswerer answerer(path);
        child<QAction>(*m_form, "menuOpen")->trigger();
        QCOMPARE(answerer.count, 1);
        QCOMPARE(lamp(*m_form), "YELLOW");
        QCOMPARE(child<QLineEdit>(*m_form, "txfFileName")->text(), "Mappe.xls");
        QCOMPARE(child<QLineEdit>(*m_form, "txfFullFileName")->text(), path);
        QCOMPARE(child<QTabWidget>(*m_form, "PageControlMain")->currentIndex(), 0);
        const QStringList memo =
            child<QPlainTextEdit>(*m_form, "txaProt")->toPlainText().split('\n');
        // B2 is the first filled cell, so the first row with values is 2.
        QCOMPARE(memo.mid(0, 4),
                 (QStringList{"Allgemeine Informationen:", "", "1. Sheet-Name: Tabelle1",
                              "- 1. Zeile mit Werten: 2"}));
        QVERIFY(!ProgressIsRunning());

        QToolButton* show = child<QToolButton>(*m_form, "btnShow");
        // Each click toggles the workbook's visibility: GREEN with Visible true, then back to
        // YELLOW.
        show->click();
        QCOMPARE(lamp(*m_form), "GREEN");
        QVERIFY(m_engine.application().get("Visible").toBool());
        show->click();
        QCOMPARE(lamp(*m_form), "YELLOW");

        child<QAction>(*m_form, "menuClose")->trigger();
        // Closing turns the lamp RED and makes the application invisible.
        QCOMPARE(lamp(*m_form), "RED");
        QVERIFY(!m_engine.application().get("Visible").toBool());
    }

    void showWithoutWorkbook() {
        MessageBoxCatcher catcher;
        child<QToolButton>(*m_form, "btnShow")->click();
        // Polls until the box has been caught.
        QTRY_COMPARE(catcher.count, 1);
        QCOMPARE(catcher.title, "Fehler");
        QCOMPARE(catcher.text, "Bitte Excel-Datei laden!");
        QCOMPARE(lamp(*m_form), "RED");
    }

    // The failure reaches the error box, and the progress dialog is gone, so that the window
    // takes commands again.
    void reportFailureEndsTheRun() {
        // The description makes reading the sheet's Name member fail with the message "kaputt".
        const QString path = writeWorkbook("Kaputt.xls", R"({"sheets": [{"name": "Tabelle1",
                                                          "fail": [{"member": "Name",
                                                                    "message": "kaputt"}]}]})");
        FileDialogAnswerer answerer(path);
        MessageBoxCatcher catcher;
        child<QAction>(*m_form, "menuOpen")->trigger();
        QTRY_COMPARE(catcher.count, 1);
        QCOMPARE(catcher.text, "kaputt");
        QVERIFY(!ProgressIsRunning());
        QVERIFY(!RunBlocksCommands());
        // After the failure the lamp reads YELLOW, as it does after a successful open.
        QCOMPARE(lamp(*m_form), "YELLOW");
    }

    // A located item's frame: the window's timer waits 100 ms, shows it, and takes it away.
    void highlightThroughTheWindow() {
        const QString path = writeWorkbook("Mappe.xls", R"({"sheets": [{"name": "Tabelle1"}]})");
        FileDialogAnswerer answerer(path);
        child<QAction>(*m_form, "menuOpen")->trigger();
        child<QToolButton>(*m_form, "btnShow")->click();
        // The timer and the overlay are found by their object names in the form.
        auto* timer = child<QTimer>(*m_form, "Timer");
        auto* overlay = child<QWidget>(*m_form, "HighlightOverlay");
        QVERIFY(overlay);
        m_form->commands().highlightArea(10, 10, 50, 20);
        QVERIFY(timer->isActive());
        // The first interval is the 100 ms wait before the frame is shown.
        QCOMPARE(timer->interval(), 100);
        QVERIFY(!overlay->isVisible());
        QTRY_VERIFY(overlay->isVisible());
        // Five seconds covers the time the frame stays up before it is hidden.
        QTRY_VERIFY_WITH_TIMEOUT(!overlay->isVisible(), 5000);
        QVERIFY(!timer->isActive());
    }

private:
    QString writeWorkbook(const char* name, const QByteArray& description) {
        const QString path = m_dir.filePath(QLatin1String(name));
        QFile file(path);
        // qFatal stops the whole run when the file cannot be opened or fully written.
        if (!file.open(QIODevice::WriteOnly) || file.write(description) != description.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // QTemporaryDir removes the folder and the workbooks in it when the test object is destroyed.
    QTemporaryDir m_dir;
    memengine::MemoryEngine m_engine;
    std::unique_ptr<TAnalyzeForm> m_form;
};

QTEST_MAIN(TestWindowCommands)
#include "tst_windowcommands.moc"
