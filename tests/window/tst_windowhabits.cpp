// The habits of a desktop program, on the in-memory engine: keys, the filter above each list,
// copying rows, the status bar, the title, recent files, dropping a file, the about box and the
// parser window.
#include "AnalyzeFrm.h"
#include "ExcelHandler.h"
#include "FileDialogAnswerer.h"
#include "MemoryEngine.h"
#include "MessageBoxCatcher.h"
#include "NamenList.h"
#include "ParserForm.h"
#include "Progress.h"
#include "RadioGroup.h"
#include "ReportListView.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Finds a child by object name at any depth, as findChild searches recursively by default; it
// yields null when no child has that name and type, so callers that dereference the result rely on
// the name being right.
template <typename T> T* child(const QObject& form, const char* name) {
    return form.findChild<T*>(QLatin1String(name));
}

// Three names on two sheets; "Umsatz" and "umsatz_alt" differ from the filter text only in case.
const QByteArray kWorkbook = R"json({"sheets": [
  {"name": "Daten", "cells": {"B2": 1, "B3": {"formula": "=SUM(B2)", "value": 1}}},
  {"name": "Parameter", "cells": {"A1": 1}}],
  "names": [{"name": "Umsatz", "refersTo": "=Daten!$B$2"},
            {"name": "Steuer", "refersTo": "=Parameter!$A$1"},
            {"name": "umsatz_alt", "refersTo": "=Daten!$B$3"}]})json";

} // namespace

// Each test gets a fresh engine and window from init, while the temporary folder, the workbook
// file and the parser window last for the whole run.
class TestWindowHabits : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests, so the workbook written here is the one file every test opens.
    void initTestCase() {
        // Recent files go to a settings file of this test only.
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
        m_path = m_dir.filePath(QStringLiteral("Beispiel.xls"));
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // No explicit close: the QFile destructor closes and flushes it when this slot returns,
        // before any test reads it.
        file.write(kWorkbook);
    }

    void init() {
        // Resetting the engine before the factory is made from it keeps workbooks and calls of one
        // test out of the next.
        m_engine = memengine::MemoryEngine();
        ExcelHandler::SetEngineFactory(std::make_shared<memengine::MemoryEngineFactory>(m_engine));
        m_form = std::make_unique<TAnalyzeForm>();
        // The parser window is a member, not owned by the form, so it is handed over before the
        // form is shown.
        m_form->setParserForm(&m_parser);
        m_form->show();
        // QTRY_VERIFY polls, for up to five seconds by default, until the engine is ready; menus
        // are only exercised after that.
        QTRY_VERIFY(m_form->excelInit());
    }
    // The window goes first, while the engine factory is still set, and the factory is cleared
    // last.
    void cleanup() {
        m_form.reset();
        ProgressEnd();
        ExcelHandler::SetEngineFactory(nullptr);
    }

    // QKeySequence::toString uses portable text by default, so "Ctrl+O" reads the same on every
    // platform.
    void shortcuts() {
        QCOMPARE(child<QAction>(*m_form, "menuOpen")->shortcut().toString(), "Ctrl+O");
        QCOMPARE(child<QAction>(*m_form, "menuClose")->shortcut().toString(), "Ctrl+W");
        QCOMPARE(child<QAction>(*m_form, "menuEnde")->shortcut().toString(), "Ctrl+Q");
        QVERIFY(m_form->minimumWidth() >= 600 && m_form->minimumHeight() >= 400);
    }

    void titleNamesTheLoadedFile() {
        QCOMPARE(m_form->windowTitle(), "Mappenlupe – Excel-Arbeitsmappen analysieren");
        open();
        QCOMPARE(m_form->windowTitle(), "Beispiel.xls – Mappenlupe");
        child<QAction>(*m_form, "menuClose")->trigger();
        QCOMPARE(m_form->windowTitle(), "Mappenlupe – Excel-Arbeitsmappen analysieren");
    }

    // The filter shows matching rows ignoring case; Enter and the sort work on what it shows.
    void filterLocateAndSort() {
        open();
        child<QToolButton>(*m_form, "btnShow")->click();
        ReportListView* view = names();
        auto* field = child<QLineEdit>(*m_form, "ListViewNamenFilter");
        auto* count = child<QLabel>(*m_form, "ListViewNamenZeilen");
        QVERIFY(field && count);
        QCOMPARE(count->text(), "3 von 3 Zeilen");
        // "UMSATZ" matches "Umsatz" and "umsatz_alt" but not "Steuer", so 2 of the 3 rows stay
        // shown.
        field->setText(QStringLiteral("UMSATZ"));
        QCOMPARE(view->shownRows(), 2);
        QCOMPARE(count->text(), "2 von 3 Zeilen");

        // The second shown row is the list's "umsatz_alt" whatever row it has in the list.
        selectShown(view, 1);
        // selectedRow gives the row in the whole list, which need not equal the shown row 1 once
        // the filter hides rows.
        const int listRow = view->selectedRow();
        QCOMPARE(view->list().text(listRow, NamenCol::Name), "umsatz_alt");
        auto* timer = child<QTimer>(*m_form, "Timer");
        QVERIFY(!timer->isActive());
        // "umsatz_alt" refers to Daten!$B$3, so Enter on it must leave "Daten" as the active
        // sheet; the timer is only checked to have started.
        QTest::keyClick(view, Qt::Key_Return);
        QVERIFY(timer->isActive());
        QCOMPARE(m_engine.application().get("ActiveSheet").get("Name").toString(), "Daten");

        // Each sort order reorders the list; the filter follows, and a shown row still stands for
        // the list row with its texts.
        auto* sort = child<RadioGroup>(*m_form, "rgrpNamenSort");
        // Every order button in the group is clicked in turn; after each one the same two rows
        // must stay shown and map back to their list rows.
        for (QRadioButton* order : sort->findChildren<QRadioButton*>()) {
            order->click();
            const QStringList shown = shownNames(view);
            QCOMPARE(shown.size(), 2);
            for (int row = 0; row < 2; ++row) {
                QVERIFY(shown[row].contains("umsatz", Qt::CaseInsensitive));
                selectShown(view, row);
                QCOMPARE(view->list().text(view->selectedRow(), NamenCol::Name), shown[row]);
            }
        }

        field->clear();
        QCOMPARE(count->text(), "3 von 3 Zeilen");
    }

    void copyRowsAsTabSeparatedText() {
        open();
        ReportListView* view = names();
        view->selectAll();
        // Split on '\n', the copied text gives the header, the three rows and an empty string
        // after the final line feed.
        QTest::keySequence(view, QKeySequence::Copy);
        const QStringList lines = QApplication::clipboard()->text().split('\n');
        QCOMPARE(lines.first(), view->list().captions().join('\t'));
        QCOMPARE(lines.size(), 1 + 3 + 1); // header, rows, the last line feed
        // The first copied row is checked against list row 0, as this test sets neither filter nor
        // sort.
        QCOMPARE(lines[1], view->list().rowTexts(0).join('\t'));
    }

    void statusBarShowsLastLineAndErrors() {
        open();
        const QString last = m_form->protocol().lines().last();
        QCOMPARE(m_form->statusBar()->currentMessage(), last.trimmed());
        auto* hint = child<QLabel>(*m_form, "lblProtokollFehler");
        QVERIFY(hint->isHidden());
        // An error line shows the hint label and goes to the status bar; opening a workbook again
        // hides the hint.
        m_form->protFehler(QStringLiteral("etwas ging schief"));
        QVERIFY(!hint->isHidden());
        QVERIFY(m_form->statusBar()->currentMessage().endsWith("etwas ging schief"));
        open();
        QVERIFY(hint->isHidden());
    }

    void recentFilesReopen() {
        open();
        auto* recent = child<QMenu>(*m_form, "menuRecent");
        QVERIFY(recent->isEnabled());
        const QList<QAction*> entries = recent->actions();
        QVERIFY(!entries.isEmpty());
        // The newest entry comes first and ends with the path in native separators.
        QVERIFY(entries.first()->text().endsWith(QDir::toNativeSeparators(m_path)));
        child<QAction>(*m_form, "menuClose")->trigger();
        QCOMPARE(m_form->windowTitle(), "Mappenlupe – Excel-Arbeitsmappen analysieren");
        entries.first()->trigger();
        QCOMPARE(m_form->windowTitle(), "Beispiel.xls – Mappenlupe");
    }

    void droppedWorkbookIsOpened() {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(m_path)});
        // The drop only follows an accepted drag enter, as it would from a real drag.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(m_form.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(m_form.get(), &drop);
        // QTRY_COMPARE allows the workbook to be opened after the drop event has returned.
        QTRY_COMPARE(m_form->windowTitle(), "Beispiel.xls – Mappenlupe");
        QVERIFY(names()->list().rows() == 3);

        QMimeData other;
        other.setUrls({QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("notiz.txt")))});
        QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &other, Qt::LeftButton, {});
        // A new event starts accepted, so it is reset here; only the form can accept it again, and
        // a text file must leave it refused.
        refused.setAccepted(false);
        QApplication::sendEvent(m_form.get(), &refused);
        QVERIFY(!refused.isAccepted());
    }

    void aboutNamesVersionAndEngine() {
        MessageBoxCatcher catcher;
        child<QAction>(*m_form, "menuAbout")->trigger();
        // The box may come up after trigger returns, hence the polling compare.
        QTRY_COMPARE(catcher.count, 1);
        QCOMPARE(catcher.title, "Über Mappenlupe");
        QVERIFY2(catcher.text.contains("Mappenlupe 0."), qPrintable(catcher.text));
        QVERIFY2(catcher.text.contains("Tabellenkalkulation:"), qPrintable(catcher.text));
    }

    void parserShowsItsFormulaAndEscapeCloses() {
        m_parser.doParseFormel(QStringLiteral("=SUM(A1:B2)"));
        m_parser.show();
        QCOMPARE(child<QLineEdit>(m_parser, "txfFormel")->text(), "=SUM(A1:B2)");
        QVERIFY(m_parser.isVisible());
        // Escape closes the parser window like any dialog, leaving it hidden but not destroyed.
        QTest::keyClick(&m_parser, Qt::Key_Escape);
        QVERIFY(!m_parser.isVisible());
    }

    // A file that cannot be opened: the box says why, the protocol keeps it, nothing of the
    // workbook before stays.
    void brokenFileSaysWhy() {
        open();
        QCOMPARE(names()->list().rows(), 3);
        const QString broken = m_dir.filePath(QStringLiteral("Kaputt.xls"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keine Arbeitsmappe");
        file.close();
        // The answerer and the catcher must exist before the action fires, so that they take the
        // dialog and the box it raises.
        FileDialogAnswerer answerer(broken);
        MessageBoxCatcher catcher;
        child<QAction>(*m_form, "menuOpen")->trigger();
        QTRY_COMPARE(catcher.count, 1);
        QVERIFY(!catcher.text.isEmpty());
        QCOMPARE(catcher.text, ExcelHandler::LastOpenError());
        QVERIFY(m_form->protocol().lines().join('\n').contains(catcher.text));
        // The failed open also discards the workbook loaded before: no rows, a red lamp, the plain
        // title.
        QCOMPARE(names()->list().rows(), 0);
        QCOMPARE(child<QToolButton>(*m_form, "btnShow")->toolTip(), "RED");
        QCOMPARE(m_form->windowTitle(), "Mappenlupe – Excel-Arbeitsmappen analysieren");
    }

private:
    // Should the dialog not come up exactly once, QCOMPARE ends only this helper; the test goes on
    // but is reported failed.
    void open() {
        FileDialogAnswerer answerer(m_path);
        child<QAction>(*m_form, "menuOpen")->trigger();
        QCOMPARE(answerer.count, 1);
    }
    ReportListView* names() { return child<ReportListView>(*m_form, "ListViewNamen"); }
    // The view's parent widget is taken as its tab page, which is made current before the row,
    // counted among the shown rows, is set.
    void selectShown(ReportListView* view, int row) {
        auto* tabs = child<QTabWidget>(*m_form, "PageControlMain");
        tabs->setCurrentIndex(tabs->indexOf(view->parentWidget()));
        view->setFocus();
        view->setCurrentIndex(view->model()->index(row, 0));
    }
    // Reads the model, so the names come in the filtered and sorted order the view shows.
    static QStringList shownNames(const ReportListView* view) {
        QStringList shown;
        for (int row = 0; row < view->shownRows(); ++row)
            shown << view->model()->index(row, NamenCol::Name).data().toString();
        return shown;
    }

    // Members are destroyed in reverse order: the form, which holds a pointer to m_parser, goes
    // before it, and the temporary folder, removed with its files, goes last.
    QTemporaryDir m_dir;
    QString m_path;
    memengine::MemoryEngine m_engine;
    TFrmParser m_parser;
    std::unique_ptr<TAnalyzeForm> m_form;
};

// QTEST_MAIN builds the application object and runs the private slots in declaration order.
QTEST_MAIN(TestWindowHabits)
#include "tst_windowhabits.moc"
