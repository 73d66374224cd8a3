/*
 * Qt Test suite for the TAnalyzeForm window, run without a real spreadsheet engine. Data-driven
 * slots pin the static form: tab order, list columns and widths, sort radio groups, label texts
 * and fonts, button geometry, menus and dialog filters. Others check the protocol memo's format,
 * the layout on resize, the connect on first show and quitting the engine on close against
 * FakeEngineFactory, and each list's sort orders. cleanup() runs after every test function and
 * ends any progress run and removes the engine factory, so each test starts with no engine
 * installed.
 */
#include "AnalyzeFrm.h"
#include "Common.h"
#include "ControlsList.h"
#include "ExcelHandler.h"
#include "FakeEngine.h"
#include "FormelnList.h"
#include "MessageBoxCatcher.h"
#include "Progress.h"
#include "RadioGroup.h"
#include "ReportListView.h"

#include <memory>
#include <QAbstractItemModelTester>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using Rows = QList<QStringList>;

namespace {

// Unlike the helper of the same name in EngineWindow.cpp, this one logs a warning naming the
// missing type and object before returning nullptr, so a failing QVERIFY(view) can be traced to
// the name.
template <typename T> T* child(const QObject& form, const char* name) {
    T* found = form.findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("no %s named %s", T::staticMetaObject.className(), name);
    return found;
}

QStringList memoLines(const TAnalyzeForm& form) {
    return child<QPlainTextEdit>(form, "txaProt")->toPlainText().split(QLatin1Char('\n'));
}

// Collects column 0 of every row, top to bottom; the sort tests compare this list.
QStringList firstColumn(const ReportList& list) {
    QStringList result;
    for (int r = 0; r < list.rows(); ++r)
        result << list.text(r, 0);
    return result;
}

// Installs the factory globally in ExcelHandler and hands it back, so the test can read
// app->quitCalls afterwards.
std::shared_ptr<FakeEngineFactory> installFactory(bool works) {
    auto factory = std::make_shared<FakeEngineFactory>(works);
    ExcelHandler::SetEngineFactory(factory);
    return factory;
}

} // namespace

class TestAnalyzeForm : public QObject {
    Q_OBJECT

private slots:
    // Set once before any test, so locale-dependent formatting is German throughout the suite.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void cleanup() {
        // Ends a progress run that a failing test may have left open; otherwise closing the next
        // form would be refused as in closingIsRefusedWhileARunPumpsEvents.
        ProgressEnd();
        ExcelHandler::SetEngineFactory(nullptr);
    }

    void tabs_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("page");
        QTest::newRow("0") << 0 << "Allg."
                           << "TabSheetAllg";
        QTest::newRow("1") << 1 << "Namen"
                           << "TabSheetNamen";
        QTest::newRow("2") << 2 << "VBA-Makros"
                           << "TabSheetVBA";
        QTest::newRow("3") << 3 << "Controls"
                           << "TabSheetControls";
        QTest::newRow("4") << 4 << "Sharpes"
                           << "TabSheetSharpes";
        QTest::newRow("5") << 5 << "Charts"
                           << "TabSheetCharts";
        QTest::newRow("6") << 6 << "Formeln"
                           << "TabSheetFormeln";
        QTest::newRow("7") << 7 << "Validation"
                           << "TabSheetValidation";
    }
    // Besides caption and page name per index, selectTab must move PageControlMain's current index
    // there.
    void tabs() {
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(QString, page);
        TAnalyzeForm form;
        auto* tabs = child<QTabWidget>(form, "PageControlMain");
        // The ninth, the differences, shows after a comparison.
        QCOMPARE(tabs->count(), 9);
        QCOMPARE(tabs->tabText(index), caption);
        QCOMPARE(tabs->widget(index)->objectName(), page);
        form.selectTab(index);
        QCOMPARE(tabs->currentIndex(), index);
    }

    void lists_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("names") << "ListViewNamen" << 1
                               << QStringList{"Name", "Typ", "Anzahl", "Sheet-Name", "Adresse"}
                               << QList<int>{120, 60, 50, 100, 100};
        QTest::newRow("vba") << "ListViewVBANamen" << 2
                             << QStringList{"Name", "Typ", "Modul", "Code-Beginn",
                                            "Code Zeilenanz."}
                             << QList<int>{160, 80, 100, 100, 100};
        QTest::newRow("controls") << "ListViewControls" << 3
                                  << QStringList{"Sheet-Name", "Adresse",  "Art",
                                                 "Caption",    "OnAction", "Left",
                                                 "Top",        "Width",    "Height"}
                                  << QList<int>{80, 80, 80, 80, 100, 50, 50, 50, 50};
        QTest::newRow("shapes") << "ListViewShapes" << 4
                                << QStringList{"Name", "Sheet-Name", "Left",
                                               "Top",  "Width",      "Height"}
                                << QList<int>{160, 120, 50, 50, 50, 50};
        QTest::newRow("charts") << "ListViewCharts" << 5
                                << QStringList{"Code-Name", "Chart-Titel", "Chart-Typ",
                                               "Sheet-Name", "Formeln"}
                                << QList<int>{100, 160, 100, 80, 180};
        QTest::newRow("formulas") << "ListViewFormeln" << 6
                                  << QStringList{"Sheet-Name", "Adresse", "Formel", "Error"}
                                  << QList<int>{80, 80, 260, 100};
        QTest::newRow("validations")
            << "ListViewValidationen" << 7
            << QStringList{"Sheet-Name", "Adresse", "Validationstyp", "Validationsref.", "Format"}
            << QList<int>{80, 80, 120, 160, 100};
    }
    // widths are the header's section sizes in pixels. The view must start empty, select whole
    // rows, allow no editing, and offer no header-click sorting, because sorting runs only through
    // the radio groups.
    void lists() {
        QFETCH(QString, name);
        QFETCH(int, tab);
        QFETCH(QStringList, captions);
        QFETCH(QList<int>, widths);
        TAnalyzeForm form;
        auto* view = child<ReportListView>(form, qPrintable(name));
        QVERIFY(view);
        QVERIFY(child<QTabWidget>(form, "PageControlMain")->widget(tab)->isAncestorOf(view));
        QCOMPARE(view->list().captions(), captions);
        for (int c = 0; c < widths.size(); ++c)
            QCOMPARE(view->header()->sectionSize(c), widths[c]);
        QCOMPARE(view->list().rows(), 0);
        QVERIFY(!view->rootIsDecorated());
        QVERIFY(view->uniformRowHeights());
        QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
        // Several rows may be chosen for copying; a double click locates the row it hits.
        QCOMPARE(view->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!view->header()->sectionsClickable());
        QVERIFY(!view->isSortingEnabled());
    }

    void sortGroups_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("names") << "rgrpNamenSort"
                               << QStringList{"nach Name", "nach Anzahl", "nach Sheet + Name"};
        QTest::newRow("vba") << "rgrpSortVBA"
                             << QStringList{"nach Name", "nach Typ + Name", "nach Modul + Name"};
        QTest::newRow("controls") << "rgrpControlSort"
                                  << QStringList{"nach Sheet-Name + Adresse",
                                                 "nach Art + Sheet-Name + Adresse"};
        QTest::newRow("shapes") << "rgrpSharpesSort"
                                << QStringList{"nach Name", "nach Sheet + Name"};
        QTest::newRow("charts") << "rgrpChartsSort"
                                << QStringList{"nach Code-Name", "nach Typ + Titel"};
        QTest::newRow("formulas") << "rgrpFormelnSort"
                                  << QStringList{"nach Sheet-Name + Adresse", "nach Formeln"};
        QTest::newRow("validations")
            << "rgrpValidationSort"
            << QStringList{"nach Sheet-Name + Adresse", "nach Validationstyp + Ref."};
    }
    // The group's items() and the texts of its radio buttons, in creation order, must both equal
    // the list; the first item starts selected.
    void sortGroups() {
        QFETCH(QString, name);
        QFETCH(QStringList, items);
        TAnalyzeForm form;
        auto* group = child<RadioGroup>(form, qPrintable(name));
        QVERIFY(group);
        QCOMPARE(group->title(), QStringLiteral("Sortierung"));
        QCOMPARE(group->items(), items);
        QStringList shown;
        for (const QRadioButton* b : group->findChildren<QRadioButton*>())
            shown << b->text();
        QCOMPARE(shown, items);
        QCOMPARE(group->itemIndex(), 0);
    }

    void texts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize"); // 0: the default font
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QColor>("color"); // invalid: the default colour
        const QColor plain;
        const QColor red(Qt::red);
        const QColor blue(Qt::blue);
        QTest::newRow("general title") << "lblAllgTitel"
                                       << "Allgemeine Excel-Informationen" << 16 << false << plain;
        QTest::newRow("vba note")
            << "lblVBAHinweis"
            << "Damit auch Informationen zu den VBA-Makros wemittelt werden\n"
               "können, ist im Vertrauungsstellungscenter die Einstellung für\n"
               "die Makros folgendermassen einzustellen: \n"
               "- Zugriff auf das VBA-Objektmodell vertrauen."
            << 0 << false << plain;
        QTest::newRow("copy warning")
            << "lblKopieWarnung"
            << "Achtung: Nur auf eine Kopie arbeiten!" << 0 << true << red;
        QTest::newRow("tested note")
            << "lblGetestet"
            << "Getestet unter Excel2007 und mit xls-Dateien!" << 0 << true << blue;
        QTest::newRow("password label") << "lblPagePassword"
                                        << "Blattschutzpasswort:" << 0 << false << plain;
        QTest::newRow("names title") << "lblNamenTitel"
                                     << "Namen" << 16 << false << plain;
        QTest::newRow("vba title") << "lblVBATitel"
                                   << "VBA-Makros" << 16 << false << plain;
        QTest::newRow("controls title") << "lblControlsTitel"
                                        << "Controls" << 16 << false << plain;
        QTest::newRow("shapes title") << "lblShapesTitel"
                                      << "Shapes" << 16 << false << plain;
        QTest::newRow("charts title") << "lblChartsTitel"
                                      << "Charts" << 16 << false << plain;
        QTest::newRow("formulas title") << "lblFormelnTitel"
                                        << "Formeln" << 16 << false << plain;
        QTest::newRow("formulas warning") << "lblFormelnWarnung"
                                          << "Achtung: Dauert länger!" << 13 << false << red;
        QTest::newRow("validations title") << "lblValidationenTitel"
                                           << "Validationen" << 16 << false << plain;
        QTest::newRow("validations warning") << "lblValidationenWarnung"
                                             << "Achtung: Dauert länger!" << 13 << false << red;
    }
    // Family and pixel size are checked only when pixelSize is non-zero, and the text colour only
    // when the row gives a valid colour; boldness is checked for every label.
    void texts() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QFETCH(QColor, color);
        TAnalyzeForm form;
        auto* label = child<QLabel>(form, qPrintable(name));
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        if (pixelSize) {
            QCOMPARE(label->font().family(), QStringLiteral("Tahoma"));
            QCOMPARE(label->font().pixelSize(), pixelSize);
        }
        QCOMPARE(label->font().bold(), bold);
        if (color.isValid())
            QCOMPARE(label->palette().color(QPalette::WindowText), color);
    }

    void buttonsAndEdits() {
        TAnalyzeForm form;
        auto* show = child<QToolButton>(form, "btnShow");
        // Exact geometries pin the top strip: button at 4,6 of 60×26, short name edit from x 70
        // and full path edit from x 224.
        QCOMPARE(show->geometry(), QRect(4, 6, 60, 26));
        QCOMPARE(show->toolTip(), QStringLiteral("Excel-Workbook anzeigen"));
        for (const char* name : {"txfFileName", "txfFullFileName"}) {
            auto* edit = child<QLineEdit>(form, name);
            QVERIFY(edit->isReadOnly());
            QCOMPARE(edit->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
        }
        QCOMPARE(child<QLineEdit>(form, "txfFileName")->geometry().topLeft(), QPoint(70, 8));
        QCOMPARE(child<QLineEdit>(form, "txfFileName")->width(), 148);
        QCOMPARE(child<QLineEdit>(form, "txfFullFileName")->geometry().topLeft(), QPoint(224, 8));
        QCOMPARE(child<QLineEdit>(form, "txfFullFileName")->width(), 329);
        QCOMPARE(child<QLineEdit>(form, "txfPagePassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(child<QLabel>(form, "ImageLedRedOn")->toolTip(),
                 QStringLiteral("Kein Excel-Workbook geladen"));
        QCOMPARE(child<QLabel>(form, "ImageLedYellowOn")->toolTip(),
                 QStringLiteral("Excel-Workbook geladen"));
        QCOMPARE(child<QLabel>(form, "ImageLedGreenOn")->toolTip(),
                 QStringLiteral("Excel-Workbook wird angezeigt"));
        for (const char* name : {"btnGetFormelList", "btnGetValidationenList"}) {
            QVERIFY(child<QPushButton>(form, name)->width() >= 145);
            QCOMPARE(child<QPushButton>(form, name)->height(), 33);
        }
        QCOMPARE(child<QPushButton>(form, "btnGetFormelList")->text(),
                 QStringLiteral("Alle Formeln ermitteln"));
        QCOMPARE(child<QPushButton>(form, "btnGetValidationenList")->text(),
                 QStringLiteral("Alle Validationen ermitteln"));
        auto* memo = child<QPlainTextEdit>(form, "txaProt");
        QVERIFY(memo->isReadOnly());
        QCOMPARE(memo->toPlainText(), QString()); // one empty line
    }

    // File menu entries are compared in order, with separators written as "-".
    void menusDialogAndTimer() {
        TAnalyzeForm form;
        const QList<QAction*> top = form.menuBar()->actions();
        QCOMPARE(top.size(), 2);
        QCOMPARE(top[0]->text(), QStringLiteral("&Datei"));
        QCOMPARE(top[1]->text(), QStringLiteral("&Hilfe"));
        QCOMPARE(top[1]->menu()->actions().size(), 1);
        QCOMPARE(top[1]->menu()->actions()[0]->text(), QStringLiteral("Über &Mappenlupe"));
        QStringList entries;
        for (const QAction* a : top[0]->menu()->actions())
            entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(entries,
                 QStringList({"&Öffnen", "&Zuletzt geöffnet", "Schliessen", "Vergleichen mit…", "-",
                              "Exportieren als JSON-Datei…", "Exportieren als CSV-Dateien…",
                              "Exportieren als CSV-Dateien für Excel…",
                              "Exportieren als Excel-Arbeitsmappe…", "-", "Ende"}));

        const QList<QAction*> charts = child<QMenu>(form, "popupMenuListViewCharts")->actions();
        QCOMPARE(charts.size(), 1);
        QCOMPARE(charts[0]->objectName(), QStringLiteral("menuItemParseFormelnByCharts"));
        QCOMPARE(charts[0]->text(), QStringLiteral("Parse Formeln"));
        const QList<QAction*> formulas = child<QMenu>(form, "popupMenuListViewFormeln")->actions();
        QCOMPARE(formulas.size(), 1);
        QCOMPARE(formulas[0]->objectName(), QStringLiteral("menuItemParseFormelByFormeln"));
        QCOMPARE(formulas[0]->text(), QStringLiteral("Parse Formel"));

        QCOMPARE(child<QFileDialog>(form, "OpenDialogExcelDok")->nameFilters(),
                 QStringList({"Alle Arbeitsmappen (*.xls *.xlsx *.xlsm *.xlsb *.ods)",
                              "Excel Dokumente (*.xls)", "Excel-Arbeitsmappen (*.xlsx)",
                              "Excel-Arbeitsmappen mit Makros (*.xlsm)",
                              "Excel-Binärarbeitsmappen (*.xlsb)",
                              "OpenDocument-Tabellen (*.ods)"}));
        auto* timer = child<QTimer>(form, "Timer");
        // The form's timer has a 100 ms interval and must not be running on a freshly built form.
        QCOMPARE(timer->interval(), 100);
        QVERIFY(!timer->isActive());
    }

    void protocolLines_data() {
        QTest::addColumn<bool>("clearFirst");
        QTest::addColumn<QStringList>("kinds"); // F: protFehler, E: protException
        QTest::newRow("one error") << false << QStringList{"F"};
        QTest::newRow("back to back") << false << QStringList{"E", "F"};
        QTest::newRow("after clearing") << true << QStringList{"F", "E"};
    }
    // A fresh memo holds one line, so entries start at index 1 unless it was cleared. Each entry
    // adds an empty line and a stamped line; a Fehler text's first line goes on the stamp line and
    // each further line follows on its own line. For "back to back": 1 "", 2 stamp+"Exception:
    // weg", 3 "", 4 stamp+"Fehler: Blattschutz!", 5 "-> Passwort!", size 6.
    void protocolLines() {
        QFETCH(bool, clearFirst);
        QFETCH(QStringList, kinds);
        TAnalyzeForm form;
        if (clearFirst)
            form.protocol().clear();
        const int before = clearFirst ? 0 : 1;
        for (const QString& kind : kinds)
            kind == "F" ? form.protFehler(QStringLiteral("Blattschutz!\n-> Passwort!"))
                        : form.protException(QStringLiteral("weg"));
        // The memo widget must show exactly the lines the protocol object holds.
        QCOMPARE(memoLines(form), form.protocol().lines());
        const QStringList lines = memoLines(form);
        int at = before;
        for (const QString& kind : kinds) {
            QCOMPARE(lines.value(at), QString()); // its own empty line
            const QString expected = kind == "F" ? QStringLiteral("Fehler: Blattschutz!")
                                                 : QStringLiteral("Exception: weg");
            // The stamp is dd.MM.yyyy hh:mm:ss followed by " - ", and the expected text must close
            // the line.
            const QRegularExpression stamp(
                QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d - ") +
                QRegularExpression::escape(expected) + QLatin1Char('$'));
            QVERIFY2(stamp.match(lines.value(at + 1)).hasMatch(), qPrintable(lines.value(at + 1)));
            at += 2;
            if (kind == "F")
                QCOMPARE(lines.value(at++), QStringLiteral("-> Passwort!"));
        }
        QCOMPARE(lines.size(), at);
    }

    void resizeKeepsTabsUnderButton_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("designed") << QSize(800, 600);
        QTest::newRow("small") << QSize(500, 300);
        QTest::newRow("large") << QSize(1400, 950);
    }
    // A working fake engine lets show() connect without the modal error box that firstShow gets
    // when no engine is set up. At every size the tabs must start at y 31, span the full client
    // width and fill the height below the 26 + 5 pixel strip.
    void resizeKeepsTabsUnderButton() {
        QFETCH(QSize, size);
        auto factory = installFactory(true);
        TAnalyzeForm form;
        form.show();
        form.resize(size);
        const QWidget* client = form.centralWidget();
        const QRect tabs = child<QTabWidget>(form, "PageControlMain")->geometry();
        QCOMPARE(tabs.top(), 31);
        QCOMPARE(tabs.left(), 0);
        QCOMPARE(tabs.width(), client->width());
        QCOMPARE(tabs.height(), client->height() - 26 - 5);
    }

    void firstShow_data() {
        // Each case also states whether the form ends up connected and which error box text, if
        // any, appears.
        QTest::addColumn<int>("engine"); // 0 none set up, 1 failing, 2 working
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("message");
        QTest::newRow("working engine") << 2 << true << QString();
        // The factory's reason follows the fixed first line after a line break.
        QTest::newRow("failing engine")
            << 1 << false << "Excel ist nicht korrekt installiert!\nsoffice nicht gefunden";
        QTest::newRow("no engine")
            << 0 << false
            << "Excel ist nicht korrekt installiert!\nKeine Tabellenkalkulation eingerichtet";
    }
    // QTRY_VERIFY waits until the connect result and the expected box count hold; the 20 ms wait
    // and the second count then rule out a late extra box. On first show the form must switch back
    // to tab 0 despite selectTab(3), show the RED lamp with workbook state 0, and sit 5 pixels
    // from the screen's right edge.
    void firstShow() {
        QFETCH(int, engine);
        QFETCH(bool, connected);
        QFETCH(QString, message);
        std::shared_ptr<FakeEngineFactory> factory;
        if (engine)
            factory = installFactory(engine == 2);
        MessageBoxCatcher catcher;
        TAnalyzeForm form;
        form.selectTab(3);
        form.resize(600, 500); // narrower than the test screen
        form.show();
        QTRY_VERIFY(form.excelInit() == connected && catcher.count == (message.isEmpty() ? 0 : 1));
        QTest::qWait(20);
        QCOMPARE(catcher.count, message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(catcher.title, QStringLiteral("Fehler"));
            QCOMPARE(catcher.text, message);
        }
        QCOMPARE(child<QTabWidget>(form, "PageControlMain")->currentIndex(), 0);
        auto* show = child<QToolButton>(form, "btnShow");
        QCOMPARE(show->toolTip(), QStringLiteral("RED"));
        QCOMPARE(int(GetWorkbookState(show)), 0);
        const int screenWidth = form.screen()->geometry().width();
        QCOMPARE(form.frameGeometry().left(), screenWidth - form.frameGeometry().width() - 5);

        // Showing again does not connect again.
        form.hide();
        form.show();
        QTest::qWait(20);
        QCOMPARE(catcher.count, message.isEmpty() ? 0 : 1);
        form.close();
    }

    void closeQuitsEngineOnlyWhenConnected_data() {
        QTest::addColumn<bool>("engineWorks");
        QTest::addColumn<bool>("byMenu");
        QTest::addColumn<int>("quits");
        QTest::newRow("connected, window closed") << true << false << 1;
        QTest::newRow("connected, Ende") << true << true << 1;
        QTest::newRow("not connected") << false << false << 0;
    }
    // The engine's Quit is called exactly once when the form had connected, whether the window is
    // closed or "Ende" is used, and never when the connect failed. Afterwards excelInit() is false
    // and no new message box has appeared.
    void closeQuitsEngineOnlyWhenConnected() {
        QFETCH(bool, engineWorks);
        QFETCH(bool, byMenu);
        QFETCH(int, quits);
        auto factory = installFactory(engineWorks);
        MessageBoxCatcher catcher;
        TAnalyzeForm form;
        form.show();
        // Waits for either outcome: a connection, or the single error box of a failed connect.
        QTRY_VERIFY(form.excelInit() || catcher.count == 1);
        const int boxes = catcher.count;
        if (byMenu)
            child<QAction>(form, "menuEnde")->trigger();
        else
            QVERIFY(form.close());
        QVERIFY(!form.isVisible());
        QCOMPARE(factory->app->quitCalls, quits);
        QVERIFY(!form.excelInit());
        QTest::qWait(20);
        QCOMPARE(catcher.count, boxes); // closing shows nothing
    }

    // While a progress run is active, close() returns false, "Ende" leaves the form visible and
    // the run alive, and Quit is not called. Once ProgressEnd() has run, close() succeeds and
    // quits the engine exactly once.
    void closingIsRefusedWhileARunPumpsEvents() {
        auto factory = installFactory(true);
        TAnalyzeForm form;
        form.show();
        QTRY_VERIFY(form.excelInit());
        ProgressStart(QStringLiteral("Workbook analysieren"), QStringLiteral("Allg. Daten"), 10002);
        QVERIFY(!form.close());
        child<QAction>(form, "menuEnde")->trigger();
        QVERIFY(form.isVisible());
        QCOMPARE(factory->app->quitCalls, 0);
        QVERIFY(ProgressIsRunning());
        ProgressEnd();
        QVERIFY(form.close());
        QCOMPARE(factory->app->quitCalls, 1);
    }

    void sortByGroup_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("order");
        QTest::addColumn<Rows>("rows");
        // Each row gives only its leading columns; missing columns stay empty.
        QTest::addColumn<QStringList>("sorted"); // first column, top to bottom

        QTest::newRow("names by name, case ignored")
            << "ListViewNamen"
            << "rgrpNamenSort" << 0 << Rows{{"beta"}, {"Alpha"}, {"gamma"}, {"Äquator"}}
            << QStringList{"Alpha", "Äquator", "beta", "gamma"};
        // Counts compare as numbers, 2 < 12 < 100 giving a, b, c; as text "100" would come before
        // "12" and "2".
        QTest::newRow("names by count as numbers")
            << "ListViewNamen"
            << "rgrpNamenSort" << 1
            << Rows{{"c", "Range", "100"}, {"a", "Range", "2"}, {"b", "None", "12"}}
            << QStringList{"a", "b", "c"};
        // "a" and "A" tie on the case-ignored name, and the sheet breaks the tie: a on S1 before A
        // on S2, then b.
        QTest::newRow("names by name, then sheet")
            << "ListViewNamen"
            << "rgrpNamenSort" << 2
            << Rows{{"b", "", "", "S1"}, {"A", "", "", "S2"}, {"a", "", "", "S1"}}
            << QStringList{"a", "A", "b"};
        QTest::newRow("vba by name")
            << "ListViewVBANamen"
            << "rgrpSortVBA" << 0 << Rows{{"Zeta", "Sub"}, {"alpha", "Function"}}
            << QStringList{"alpha", "Zeta"};
        // Types sort "-" < "Function" < "Sub", and within Sub the names a before x, giving p, y,
        // a, x.
        QTest::newRow("vba by type + name")
            << "ListViewVBANamen"
            << "rgrpSortVBA" << 1 << Rows{{"x", "Sub"}, {"y", "Function"}, {"a", "Sub"}, {"p", "-"}}
            << QStringList{"p", "y", "a", "x"};
        QTest::newRow("vba by module + name")
            << "ListViewVBANamen"
            << "rgrpSortVBA" << 2
            << Rows{{"a", "Sub", "Modul2"}, {"b", "Sub", "modul1"}, {"c", "Sub", "Modul1"}}
            << QStringList{"b", "c", "a"};
        // t1 and T1 tie on the case-ignored sheet, and their addresses compare as text: "$A$10"
        // before "$B$2", even though row 10 is below row 2.
        QTest::newRow("controls by sheet + address, addresses as text")
            << "ListViewControls"
            << "rgrpControlSort" << 0
            << Rows{{"T2", "$A$1:$A$1"}, {"T1", "$B$2:$B$2"}, {"t1", "$A$10:$A$10"}}
            << QStringList{"t1", "T1", "T2"};
        // The keys are "ButtonT1 - $C$5:$C$5", "ButtonT2 - $A$1:$A$1" and "CheckBoxT1 -
        // $A$1:$A$1", so the order is T1, T2, T1.
        QTest::newRow("controls by kind, then sheet + address")
            << "ListViewControls"
            << "rgrpControlSort" << 1
            << Rows{{"T1", "$A$1:$A$1", "CheckBox"},
                    {"T2", "$A$1:$A$1", "Button"},
                    {"T1", "$C$5:$C$5", "Button"}}
            << QStringList{"T1", "T2", "T1"};
        QTest::newRow("shapes by name")
            << "ListViewShapes"
            << "rgrpSharpesSort" << 0 << Rows{{"Rechteck 2", "B"}, {"Oval 1", "A"}}
            << QStringList{"Oval 1", "Rechteck 2"};
        QTest::newRow("shapes by sheet + name")
            << "ListViewShapes"
            << "rgrpSharpesSort" << 1 << Rows{{"a", "S2"}, {"c", "S1"}, {"b", "S1"}}
            << QStringList{"b", "c", "a"};
        QTest::newRow("charts by code name")
            << "ListViewCharts"
            << "rgrpChartsSort" << 0 << Rows{{"diagramm2"}, {"Diagramm1"}}
            << QStringList{"Diagramm1", "diagramm2"};
        QTest::newRow("charts by sheet + title")
            << "ListViewCharts"
            << "rgrpChartsSort" << 1
            << Rows{{"c1", "B", "Pie", "S2"}, {"c2", "Z", "Area", "S1"}, {"c3", "A", "Line", "S2"}}
            << QStringList{"c2", "c3", "c1"};
        QTest::newRow("formulas by sheet + address")
            << "ListViewFormeln"
            << "rgrpFormelnSort" << 0 << Rows{{"S1", "$A$2"}, {"S1", "$A$10"}, {"R", "$Z$9"}}
            << QStringList{"R", "S1", "S1"};
        // Ignoring case, "=a1" < "=sum(a1)" < "=sum(b1:b2)", so the first column reads c, b, a.
        QTest::newRow("formulas by formula")
            << "ListViewFormeln"
            << "rgrpFormelnSort" << 1
            << Rows{{"a", "$A$1", "=SUM(B1:B2)"}, {"b", "$A$2", "=sum(A1)"}, {"c", "$A$3", "=A1"}}
            << QStringList{"c", "b", "a"};
        QTest::newRow("validations by sheet + address")
            << "ListViewValidationen"
            << "rgrpValidationSort" << 0 << Rows{{"S2", "$A$1"}, {"S1", "$B$1"}}
            << QStringList{"S1", "S2"};
        // ValidateList sorts before ValidateWholeNumber, and within it the reference "0 - 5"
        // before "1 - 9", giving b, c, a.
        QTest::newRow("validations by type + reference")
            << "ListViewValidationen"
            << "rgrpValidationSort" << 1
            << Rows{{"a", "", "ValidateWholeNumber", "1 - 9"},
                    {"b", "", "ValidateList", "=$X$1:$X$3"},
                    {"c", "", "ValidateWholeNumber", "0 - 5"}}
            << QStringList{"b", "c", "a"};
    }
    void sortByGroup() {
        QFETCH(QString, list);
        QFETCH(QString, group);
        QFETCH(int, order);
        QFETCH(Rows, rows);
        QFETCH(QStringList, sorted);
        TAnalyzeForm form;
        ReportList& model = child<ReportListView>(form, qPrintable(list))->list();
        // The tester checks every change signal the model sends during the appends and the sort,
        // and fails the test through QtTest on any inconsistency.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (const QStringList& row : rows)
            model.appendRow(row);
        auto* sortGroup = child<RadioGroup>(form, qPrintable(group));
        // Clicking a radio button must sort the list at once, with no other call needed.
        sortGroup->findChildren<QRadioButton*>().at(order)->click();
        QCOMPARE(sortGroup->itemIndex(), order);
        QCOMPARE(firstColumn(model), sorted);
    }

    // Kind and sheet run together without a separator.
    void controlsKindKey() {
        ReportList list(controlsColumns());
        list.appendRow({"Tabelle1", "$C$5:$C$5", "Button"});
        // The key string is what gets compared; order 0 leaves the kind out and keeps "sheet -
        // address".
        QCOMPARE(controlsSortKey(1).text(list, 0), QStringLiteral("ButtonTabelle1 - $C$5:$C$5"));
        QCOMPARE(controlsSortKey(0).text(list, 0), QStringLiteral("Tabelle1 - $C$5:$C$5"));
    }

    // An order number that no group offers, here 7, must leave the rows in the order they were
    // appended.
    void formulasUnknownOrderLeavesRows() {
        ReportList list(formelnColumns());
        list.appendRow({"b"});
        list.appendRow({"a"});
        list.sort(formelnSortKey(7));
        QCOMPARE(firstColumn(list), QStringList({"b", "a"}));
    }

    // The selection is tied to its data rather than its position: "b", selected at row 0, must be
    // at row 1 after sorting by name, and selectedRow() is -1 while nothing is selected.
    void selectionFollowsItsRowThroughSort() {
        TAnalyzeForm form;
        auto* view = child<ReportListView>(form, "ListViewShapes");
        view->list().appendRow({"b", "S"});
        view->list().appendRow({"a", "S"});
        QCOMPARE(view->selectedRow(), -1);
        view->selectionModel()->select(view->list().index(0, 0),
                                       QItemSelectionModel::ClearAndSelect |
                                           QItemSelectionModel::Rows);
        child<RadioGroup>(form, "rgrpSharpesSort")->findChildren<QRadioButton*>().at(0)->click();
        QCOMPARE(view->selectedRow(), 1);
        QCOMPARE(view->list().text(view->selectedRow(), 0), QStringLiteral("b"));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestAnalyzeForm)
#include "tst_analyzeform.moc"
