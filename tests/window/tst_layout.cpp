/*
 * Builds the main analysis window once for all cases on a fake engine and fills its lists and
 * protocol with sample rows. For each tab it then checks visible labels, buttons and group boxes
 * against their size hints and page bounds, and each report list header against its viewport.
 * initTestCase installs the engine factory before the form exists and waits for excelInit.
 * cleanupTestCase destroys the form before clearing the factory. Separate cases check the two file
 * name edits above the tabs and the progress dialog's subtitle label.
 */
#include "AnalyzeFrm.h"
#include "ExcelHandler.h"
#include "FakeEngine.h"
#include "Progress.h"
#include "ReportListView.h"

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>

// On a real display with real fonts: every text on every tab fits its widget and its page, and
// every list shows all its columns at the designed window size. With MAPPENLUPE_SCREENSHOTS set
// to a folder, each tab and the progress dialog are saved there as PNG files to look at.
class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The factory is set before the form is built and cleared only after the form is destroyed
        // in cleanupTestCase.
        ExcelHandler::SetEngineFactory(std::make_shared<FakeEngineFactory>(true));
        m_form = std::make_unique<TAnalyzeForm>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        // QTRY_VERIFY polls excelInit until it returns true or the default timeout runs out.
        QTRY_VERIFY(m_form->excelInit());
        // Samples are filled before any tab is checked, so widths are measured with realistic
        // texts in place.
        fillSamples();
    }

    void cleanupTestCase() {
        m_form->close();
        m_form.reset();
        ExcelHandler::SetEngineFactory(nullptr);
    }

    void tabFits_data() {
        QTest::addColumn<int>("tab");
        // One row per tab, indices 0 to 7; the row name is the index itself.
        for (int i = 0; i < 8; ++i)
            QTest::newRow(qPrintable(QString::number(i))) << i;
    }
    void tabFits() {
        QFETCH(int, tab);
        auto* tabs = m_form->findChild<QTabWidget*>(QStringLiteral("PageControlMain"));
        m_form->selectTab(tab);
        QWidget* page = tabs->widget(tab);
        // The short wait lets the newly selected page lay itself out before its geometry is read.
        QTest::qWait(50);

        QList<QWidget*> texts;
        for (QLabel* w : page->findChildren<QLabel*>())
            texts << w;
        for (QAbstractButton* w : page->findChildren<QAbstractButton*>())
            texts << w;
        for (QGroupBox* w : page->findChildren<QGroupBox*>())
            texts << w;
        for (QWidget* w : texts) {
            // Hidden widgets are skipped, because their geometry does not show on the page.
            if (!w->isVisible())
                continue;
            const QString what = w->objectName() + QLatin1Char(' ') + w->metaObject()->className();
            // A width below the size hint would cut the text; for height the smaller minimum size
            // hint is the limit.
            QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(what + " too narrow"));
            QVERIFY2(w->height() >= w->minimumSizeHint().height(), qPrintable(what + " too low"));
            // Mapping the origin into page coordinates lets nested widgets be checked against the
            // page rectangle itself.
            const QRect onPage(w->mapTo(page, QPoint(0, 0)), w->size());
            QVERIFY2(page->rect().contains(onPage), qPrintable(what + " outside its page"));
        }
        // The header length is the sum of all section widths; more than the viewport width means
        // the last columns lie out of view.
        for (ReportListView* list : page->findChildren<ReportListView*>())
            QVERIFY2(list->header()->length() <= list->viewport()->width(),
                     qPrintable(list->objectName() + " hides columns"));

        // One shot per tab, named tab0 to tab7.
        saveShot(m_form->grab(), QStringLiteral("tab%1").arg(tab));
    }

    void topStripFits() {
        for (const char* name : {"txfFileName", "txfFullFileName"}) {
            auto* edit = m_form->findChild<QLineEdit*>(QLatin1String(name));
            QVERIFY(edit->height() >= edit->minimumSizeHint().height());
            QVERIFY(edit->geometry().bottom() < 31); // above the tabs
        }
    }

    void progressDialog() {
        // Title, main subtitle and total are set first; the later calls move the bar and change
        // the subtitle so that the label is measured with a real text.
        ProgressStart(QStringLiteral("Workbook analysieren"), QStringLiteral("Allg. Daten"), 10002);
        ProgressDialog()->SetzeGetan(3001);
        ProgressDialog()->SetzeUntertitel(QStringLiteral("VBA-Namen ermitteln"));
        auto* label = ProgressDialog()->findChild<QLabel*>(QStringLiteral("m_MainUntertitel"));
        QVERIFY(label->width() >= label->sizeHint().width());
        QVERIFY(label->geometry().bottom() < 29); // above the bar
        // The first shot has only the main bar; the second is taken after sub values are set.
        saveShot(ProgressDialog()->grab(), QStringLiteral("progress"));
        ProgressDialog()->SetzeSubUntertitel(QStringLiteral("Modul1"));
        ProgressDialog()->SetzeSubZuTun(10);
        ProgressDialog()->SetzeSubGetan(4);
        saveShot(ProgressDialog()->grab(), QStringLiteral("progress-sub"));
        ProgressEnd();
    }

private:
    void fillSamples() {
        auto fill = [this](const char* name, const QList<QStringList>& rows) {
            // Lists are looked up by object name, so every name passed to fill must match a
            // ReportListView in the form.
            ReportList& list = m_form->findChild<ReportListView*>(QLatin1String(name))->list();
            for (const QStringList& row : rows)
                list.appendRow(row);
        };
        m_form->findChild<QLineEdit*>(QStringLiteral("txfFileName"))->setText("Umsatz 2009.xls");
        m_form->findChild<QLineEdit*>(QStringLiteral("txfFullFileName"))
            ->setText("/home/anna/Dokumente/Kopien/Umsatz 2009.xls");
        // The protocol is cleared first, so only the sample lines below appear.
        m_form->protocol().clear();
        m_form->protocol().append("Allgemeine Informationen:");
        m_form->protocol().append(QString());
        m_form->protocol().append("1. Sheet-Name: Tabelle1");
        m_form->protocol().append("- 1. Zeile mit Werten: 2");
        // The error text contains a line break, so the protocol also shows a two-line entry.
        m_form->protFehler("Blattschutz kann nicht aufgehoben werden!\n-> Blattschutzpasswort!");
        fill("ListViewNamen", {{"Druckbereich", "Range", "12", "Tabelle1", "$B$2:$D$5"},
                               {"Mwst", "None", "0", "", "=0,19"}});
        fill("ListViewVBANamen", {{"Berechne", "Sub", "Modul1", "3", "12"},
                                  {"Rabatt", "Function", "Modul1", "16", "7"}});
        fill("ListViewControls",
             {{"Tabelle1", "$C$5:$C$5", "Button", "Start", "Berechne", "49", "60", "72", "24"}});
        fill("ListViewShapes", {{"Rechteck 1", "Tabelle1", "12", "14", "100", "40"}});
        fill("ListViewCharts", {{"Diagramm1", "Umsatz", "ColumnClustered", "Diagramm1",
                                 "=SERIES(Tabelle1!$A$1,,Tabelle1!$A$2:$A$9,1)"}});
        fill("ListViewFormeln", {{"Tabelle1", "$D$2", "=SUMME(B2:C2)", ""},
                                 {"Tabelle1", "$D$3", "=B3/C3", "#DIV/0!"}});
        fill("ListViewValidationen",
             {{"Tabelle1", "$E$2", "ValidateList", "=$X$1:$X$3", "General"}});
    }

    static void saveShot(const QPixmap& shot, const QString& name) {
        const QString dir = qEnvironmentVariable("MAPPENLUPE_SCREENSHOTS");
        if (dir.isEmpty())
            return;
        // mkpath creates the folder if it does not exist yet.
        QDir().mkpath(dir);
        QVERIFY(shot.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    std::unique_ptr<TAnalyzeForm> m_form;
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
