// "&Datei" → "Vergleichen mit…" on the in-memory engine with the real file dialog: the other side
// a workbook opened beside the loaded one, or an inventory JSON file; the tab of differences, its
// double click, and what goes wrong, while the loaded workbook stays loaded, active and shown.
#include "AnalyzeFrm.h"
#include "DifferenceList.h"
#include "ExcelHandler.h"
#include "FileDialogAnswerer.h"
#include "InventoryExport.h"
#include "MemoryEngine.h"
#include "MessageBoxCatcher.h"
#include "Progress.h"
#include "ReportListView.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {

template <typename T> T* child(const QObject& form, const char* name) {
    return form.findChild<T*>(QLatin1String(name));
}

// The loaded workbook; the other one has the formula in C2 and the name changed.
const QByteArray kAlt = R"({"sheets": [{"name": "Daten", "cells": {"B2": 2, "B3": 1,
    "C2": {"formula": "=B2*3", "value": 6}}}],
    "names": [{"name": "Steuersatz", "refersTo": "=Daten!$B$2"}]})";
const QByteArray kNeu = R"({"sheets": [{"name": "Daten", "cells": {"B2": 2, "B3": 1,
    "C2": {"formula": "=B2*4", "value": 8}}}],
    "names": [{"name": "Steuersatz", "refersTo": "=Daten!$B$3"}]})";
// One name more.
const QByteArray kMehr = R"({"sheets": [{"name": "Daten", "cells": {"B2": 2, "B3": 1,
    "C2": {"formula": "=B2*3", "value": 6}}}],
    "names": [{"name": "Steuersatz", "refersTo": "=Daten!$B$2"},
              {"name": "Zusatz", "refersTo": "=Daten!$B$3"}]})";

} // namespace

class TestWindowCompare : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(m_dir.isValid());
        m_engine = memengine::MemoryEngine();
        ExcelHandler::SetEngineFactory(std::make_shared<memengine::MemoryEngineFactory>(m_engine));
        m_form = std::make_unique<TAnalyzeForm>();
        m_form->show();
        QTRY_VERIFY(m_form->excelInit());
        m_alt = write("Alt.xls", kAlt);
    }
    void cleanup() {
        m_form.reset();
        ProgressEnd();
        ExcelHandler::SetEngineFactory(nullptr);
    }

    // Both cells that changed, on their own tab; the loaded workbook is still the only one,
    // active and shown; a double click on the formula selects its cell there.
    void comparesWithAWorkbookBesideTheLoadedOne() {
        QVERIFY(!compareAction()->isEnabled());
        openShown();
        QVERIFY(compareAction()->isEnabled());
        QCOMPARE(compare(write("Neu.xls", kNeu)), QString());
        QCOMPARE(shownDifferences(),
                 QStringList({"Namen|geändert|Steuersatz|Adresse|$B$2:$B$2|$B$3:$B$3",
                              "Formeln|geändert|Daten / $C$2|Formel|=B2*3|=B2*4"}));
        auto* tabs = child<QTabWidget>(*m_form, "PageControlMain");
        QCOMPARE(tabs->currentWidget()->objectName(), "TabSheetUnterschiede");
        QCOMPARE(child<QLabel>(*m_form, "lblUnterschiedeVergleich")->text(),
                 QStringLiteral("Vergleich von „%1“ (alt) mit „%2“ (neu)\n2 Unterschiede: 0 "
                                "hinzugefügt, 0 entfernt, 2 geändert, 0 Zählungen im Protokoll.")
                     .arg(m_alt, m_dir.filePath("Neu.xls")));
        checkLoadedUntouched();
        // The formulas were listed for the comparison.
        QCOMPARE(child<ReportListView>(*m_form, "ListViewFormeln")->list().rows(), 1);

        m_engine.clearCalls();
        activate(1);
        QVERIFY(m_engine.callLog().contains("[Alt.xls]Daten!$C$2.Select"));
    }

    // The engine holds one workbook of a name: a file of the loaded one's name is compared too,
    // the loaded file itself as well.
    void sameNameAndSameFile() {
        openShown();
        QVERIFY(QDir(m_dir.path()).mkdir("kopie"));
        QCOMPARE(compare(write("kopie/alt.XLS", kNeu)), QString());
        QCOMPARE(differences().rows(), 2);
        checkLoadedUntouched();
        QCOMPARE(compare(m_alt), QString());
        QCOMPARE(differences().rows(), 0);
        QVERIFY(child<QLabel>(*m_form, "lblUnterschiedeVergleich")
                    ->text()
                    .endsWith("\nKeine Unterschiede."));
        checkLoadedUntouched();
    }

    // An inventory the window exported compares as the workbook it came from; a file that is no
    // inventory of one whole workbook says why.
    void inventoryFiles_data() {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("error");
        QTest::newRow("equal") << QByteArray() << QByteArray() << 0 << QString();
        QTest::newRow("changed formula")
            << QByteArray("=B2*3") << QByteArray("=B2*5") << 1 << QString();
        QTest::newRow("no JSON") << QByteArray() << QByteArray("{") << 0
                                 << "„%1“ ist kein Inventar einer Arbeitsmappe: Das ist kein "
                                    "gültiges JSON (Fehler bei Zeichen 2).";
        QTest::newRow("two inventories")
            << QByteArray()
            << QByteArray("[{\"file\": \"a\", \"protocol\": [], \"lists\": {}},"
                          " {\"file\": \"b\", \"protocol\": [], \"lists\": {}}]")
            << 0
            << "„%1“ ist kein Inventar einer Arbeitsmappe: Sie enthält 2 Inventare; verglichen "
               "wird genau eines.";
        QTest::newRow("cut short")
            << QByteArray()
            << QByteArray("{\"file\": \"a\", \"error\": \"Abbruch\", "
                          "\"protocol\": [], \"lists\": {}}")
            << 0
            << "„%1“ ist das Inventar einer Arbeitsmappe, die nicht vollständig gelesen wurde: "
               "Abbruch";
    }
    void inventoryFiles() {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(int, rows);
        QFETCH(QString, error);
        openShown();
        const QString json = m_dir.filePath("Inventar.json");
        QString failure;
        QVERIFY(m_form->commands().runMissingCellLists());
        QVERIFY(writeJsonFile(
            {m_alt, QString(), m_form->protocol().lines(), m_form->commands().lists()}, json, {},
            &failure));
        QFile file(json);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray text = file.readAll();
        if (!from.isEmpty())
            text.replace(from, to);
        else if (!to.isEmpty())
            text = to;
        QVERIFY(file.resize(0));
        file.write(text);
        file.close();

        const QString message = compare(json);
        if (error.isEmpty()) {
            QCOMPARE(message, QString());
            QCOMPARE(differences().rows(), rows);
        } else {
            const QString reason = error.arg(json);
            QCOMPARE(message,
                     QStringLiteral("Vergleich mit „%1“ nicht möglich: %2").arg(json, reason));
            QVERIFY(m_form->protocol().lines().last().endsWith(" - Fehler: " + message));
            QVERIFY(!tabShown());
        }
        checkLoadedUntouched();
    }

    // A workbook the engine cannot open: the reason in a box and the protocol, and the loaded
    // workbook goes on as before, ready for the next comparison.
    void unreadableWorkbook() {
        openShown();
        const QString broken = write("Kaputt.xls", "keine Arbeitsmappe");
        const QString message = compare(broken);
        QVERIFY2(
            message.startsWith(QStringLiteral("Vergleich mit „%1“ nicht möglich: ").arg(broken)),
            qPrintable(message));
        QVERIFY(message.contains("keine lesbare Arbeitsmappe"));
        QVERIFY(m_form->protocol().lines().last().contains(" - Fehler: Vergleich mit"));
        QVERIFY(!ProgressIsRunning());
        checkLoadedUntouched();
        QCOMPARE(compare(write("Neu.xls", kNeu)), QString());
        QCOMPARE(differences().rows(), 2);
    }

    // Rows that have no place in the loaded workbook say so in the status bar.
    void hintsForWhatCannotBeShown() {
        openShown();
        QCOMPARE(compare(write("Mehr.xls", kMehr)), QString());
        const int added = rowWith(DifferenceCol::Art, "hinzugefügt");
        QVERIFY(added >= 0);
        activate(added);
        QCOMPARE(m_form->statusBar()->currentMessage(),
                 "„Zusatz“ gibt es nur in der neuen Arbeitsmappe.");
        const int count = rowWith(DifferenceCol::Liste, "Protokoll");
        QVERIFY(count >= 0);
        activate(count);
        QCOMPARE(m_form->statusBar()->currentMessage(),
                 "Eine Zählung des Protokolls lässt sich nicht zeigen.");
    }

    // The differences belong to the workbook they were found for.
    void anotherWorkbookTakesThemAway() {
        openShown();
        QCOMPARE(compare(write("Neu.xls", kNeu)), QString());
        QVERIFY(tabShown());
        FileDialogAnswerer answerer(m_dir.filePath("Neu.xls"));
        child<QAction>(*m_form, "menuOpen")->trigger();
        QCOMPARE(answerer.count, 1);
        QVERIFY(!tabShown());
        QCOMPARE(differences().rows(), 0);
        child<QAction>(*m_form, "menuClose")->trigger();
        QVERIFY(!compareAction()->isEnabled());
    }

private:
    QString write(const QString& name, const QByteArray& content) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        file.write(content);
        return path;
    }
    void openShown() {
        FileDialogAnswerer answerer(m_alt);
        child<QAction>(*m_form, "menuOpen")->trigger();
        QCOMPARE(answerer.count, 1);
        child<QToolButton>(*m_form, "btnShow")->click();
        QCOMPARE(lamp(), "GREEN");
    }
    // The text of the error box, empty when none came up.
    QString compare(const QString& path) {
        FileDialogAnswerer answerer(path);
        MessageBoxCatcher catcher;
        compareAction()->trigger();
        if (answerer.count != 1)
            return QStringLiteral("the dialog came up %1 times").arg(answerer.count);
        return catcher.text;
    }
    void checkLoadedUntouched() {
        const excel::Variant app = m_engine.application();
        QCOMPARE(app.get("Workbooks").get("Count").toInt(), 1);
        QCOMPARE(app.get("ActiveWorkbook").get("Name").toString(), "Alt.xls");
        QVERIFY(app.get("ActiveWorkbook").get("Saved").toBool());
        QVERIFY(app.get("Visible").toBool());
        QCOMPARE(lamp(), "GREEN");
    }
    void activate(int row) {
        ReportListView* view = differencesView();
        view->setFocus();
        view->setCurrentIndex(view->model()->index(row, 0));
        QTest::keyClick(view, Qt::Key_Return);
    }
    int rowWith(int column, const QString& text) {
        for (int row = 0; row < differences().rows(); ++row) {
            if (differences().text(row, column) == text)
                return row;
        }
        return -1;
    }
    QStringList shownDifferences() {
        QStringList rows;
        for (int row = 0; row < differences().rows(); ++row)
            rows << differences().rowTexts(row).join('|');
        return rows;
    }
    bool tabShown() {
        auto* tabs = child<QTabWidget>(*m_form, "PageControlMain");
        return tabs->isTabVisible(tabs->indexOf(child<QWidget>(*m_form, "TabSheetUnterschiede")));
    }
    QAction* compareAction() { return child<QAction>(*m_form, "menuCompare"); }
    ReportListView* differencesView() {
        return child<ReportListView>(*m_form, "ListViewUnterschiede");
    }
    const ReportList& differences() { return differencesView()->list(); }
    QString lamp() { return child<QToolButton>(*m_form, "btnShow")->toolTip(); }

    QTemporaryDir m_dir;
    QString m_alt;
    memengine::MemoryEngine m_engine;
    std::unique_ptr<TAnalyzeForm> m_form;
};

QTEST_MAIN(TestWindowCompare)
#include "tst_windowcompare.moc"
