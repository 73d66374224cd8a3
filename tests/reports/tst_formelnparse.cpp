// "Parse Formel" on the formulas list and "Parse Formeln" on the charts list, through the window
// on the in-memory engine: the selected row's formula fills the parser window, which shows; an
// empty text leaves it hidden with the parser's error in a box; without a workbook or without a
// selected row nothing happens.
#include "AnalyzeFrm.h"
#include "ExcelHandler.h"
#include "MemoryEngine.h"
#include "MessageBoxCatcher.h"
#include "ParserForm.h"
#include "Progress.h"
#include "ReportListView.h"

#include <QAction>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

const char* const kPath = "/daten/Formeln.xls";

// Not a raw string: moc loses its way on one that holds a closing parenthesis and quote.
const QByteArray kWorkbook =
    "{\"sheets\": ["
    "{\"name\": \"Tabelle1\", \"cells\": {\"A1\": \"=SUM(B1:B3)*2\", \"B1\": 1}},"
    "{\"name\": \"Diagramm1\", \"type\": \"chart\", \"title\": \"Umsatz\","
    " \"series\": [\"=SERIES(Tabelle1!$B$1,,Tabelle1!$B$2:$B$5,1)\"]},"
    "{\"name\": \"Leer\", \"type\": \"chart\", \"title\": \"Leer\"}]}";

template <typename T> T* child(const QObject& form, const char* name) {
    return form.findChild<T*>(QLatin1String(name));
}

} // namespace

class TestFormelnParse : public QObject {
    Q_OBJECT

private:
    memengine::MemoryEngine m_engine;
    std::unique_ptr<TAnalyzeForm> m_form;
    std::unique_ptr<TFrmParser> m_parser;

    // Selects the row whose first column reads `caption`; -1 clears the selection.
    void select(const char* view, const QString& caption) {
        auto* list = child<ReportListView>(*m_form, view);
        list->clearSelection();
        for (int row = 0; row < list->list().rows(); ++row) {
            if (list->list().text(row, 0) == caption)
                list->setCurrentIndex(list->model()->index(row, 0));
        }
    }

    QStringList tokens() const {
        QStringList values;
        for (int row = 0; row < m_parser->grid()->rowCount(); ++row) {
            const QTableWidgetItem* item = m_parser->grid()->item(row, 3);
            values << (item ? item->text() : QString());
        }
        return values;
    }

private slots:
    void init() {
        m_engine = memengine::MemoryEngine();
        m_engine.addFile(kPath, kWorkbook);
        ExcelHandler::SetEngineFactory(std::make_shared<memengine::MemoryEngineFactory>(m_engine));
        m_parser = std::make_unique<TFrmParser>();
        m_form = std::make_unique<TAnalyzeForm>();
        m_form->setParserForm(m_parser.get());
        m_form->show();
        QTRY_VERIFY(m_form->excelInit());
        m_form->commands().openFile(kPath);
        child<QPushButton>(*m_form, "btnGetFormelList")->click();
        QCOMPARE(m_form->commands().lists()[ListId::Formeln].rows(), 1);
        QCOMPARE(m_form->commands().lists()[ListId::Charts].rows(), 2);
    }

    void cleanup() {
        m_form.reset();
        m_parser.reset();
        ProgressEnd();
        ExcelHandler::SetEngineFactory(nullptr);
    }

    void parseFormel() {
        select("ListViewFormeln", "Tabelle1");
        child<QAction>(*m_form, "menuItemParseFormelByFormeln")->trigger();
        QVERIFY(m_parser->isVisible());
        QCOMPARE(tokens(), (QStringList{"SUM", "B1:B3", "", "*", "2"}));
    }

    void parseFormelnOfAChart() {
        select("ListViewCharts", "Diagramm1");
        child<QAction>(*m_form, "menuItemParseFormelnByCharts")->trigger();
        QVERIFY(m_parser->isVisible());
        QCOMPARE(tokens().value(0), QStringLiteral("SERIES"));
        QVERIFY(tokens().contains("Tabelle1!$B$2:$B$5"));
    }

    void emptyTextLeavesTheWindowHidden() {
        MessageBoxCatcher boxes;
        select("ListViewCharts", "Leer");
        child<QAction>(*m_form, "menuItemParseFormelnByCharts")->trigger();
        QVERIFY(!m_parser->isVisible());
        QCOMPARE(boxes.count, 1);
        QCOMPARE(boxes.text, QStringLiteral("formula"));
    }

    void nothingWithoutRowOrWorkbook_data() {
        QTest::addColumn<bool>("closed");
        QTest::newRow("no row selected") << false;
        QTest::newRow("workbook closed") << true;
    }

    void nothingWithoutRowOrWorkbook() {
        QFETCH(bool, closed);
        MessageBoxCatcher boxes;
        select("ListViewFormeln", closed ? "Tabelle1" : "");
        if (closed)
            m_form->commands().menuCloseClick();
        child<QAction>(*m_form, "menuItemParseFormelByFormeln")->trigger();
        QVERIFY(!m_parser->isVisible());
        QCOMPARE(boxes.count, 0);
    }
};

QTEST_MAIN(TestFormelnParse)
#include "tst_formelnparse.moc"
