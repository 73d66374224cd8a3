// The window and the command line run the same commands and reports, so the same file gives the
// same protocol and the same rows; a file named on the command line is opened at start; "&Datei"
// exports the lists in the command line's formats.
#include "AnalyzeFrm.h"
#include "ExcelHandler.h"
#include "FileDialogAnswerer.h"
#include "InventoryChecks.h"
#include "InventoryExport.h"
#include "InventoryRun.h"
#include "InventoryWorkbooks.h"
#include "MemoryEngine.h"
#include "MessageBoxCatcher.h"
#include "ReportListView.h"
#include "TerminalProgressDisplay.h"

#include <QAction>
#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace inventoryBooks;
using namespace inventoryChecks;

namespace {

template <typename T> T* child(const QObject& form, const char* name) {
    return form.findChild<T*>(QLatin1String(name));
}

QJsonObject commandLineInventory(const QString& path) {
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    TerminalProgressDisplay progress;
    if (runInventory({path}, {}, out, err, progress) != 0)
        qWarning("inventory failed: %s", err.data().constData());
    return QJsonDocument::fromJson(out.data()).object();
}

} // namespace

class TestWindowInventory : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(m_dir.isValid());
        ExcelHandler::SetEngineFactory(std::make_shared<memengine::MemoryEngineFactory>());
        m_form = std::make_unique<TAnalyzeForm>();
    }
    void cleanup() {
        m_form.reset();
        ExcelHandler::SetEngineFactory(nullptr);
    }

    // The window opens the file given at start, its two buttons fill the last lists, and every
    // view and the memo show what the command line printed for the same file.
    void sameRowsAsTheCommandLine() {
        const QString path = write(m_dir.path(), "Mappe.xls", kFull);
        const QJsonObject printed = commandLineInventory(path);
        QVERIFY(!printed.isEmpty());

        openAtStart(path);
        child<QPushButton>(*m_form, "btnGetFormelList")->click();
        child<QPushButton>(*m_form, "btnGetValidationenList")->click();
        for (const auto& [key, view] : kListViews) {
            const QJsonObject list = shown(*child<ReportListView>(*m_form, view)->model());
            QVERIFY2(!list["rows"].toArray().isEmpty(), view);
            QCOMPARE(list, printed["lists"][QLatin1String(key)].toObject());
        }
        const QStringList memo =
            child<QPlainTextEdit>(*m_form, "txaProt")->toPlainText().split('\n');
        QCOMPARE(QJsonArray::fromStringList(memo), printed["protocol"].toArray());
    }

    // A mistyped file name says why it did not open; no workbook is loaded.
    void startFileThatDoesNotOpen() {
        MessageBoxCatcher catcher;
        m_form->openAtStart(m_dir.filePath("fehlt.xls"));
        m_form->show();
        QTRY_COMPARE(catcher.count, 1);
        QCOMPARE(catcher.title, "Fehler");
        QCOMPARE(catcher.text, ExcelHandler::LastOpenError());
        QVERIFY(!catcher.text.isEmpty());
        QCOMPARE(lamp(), "RED");
    }

    // The exported JSON is the command line's, and says so in a message.
    void exportAsJson() {
        const QString path = write(m_dir.path(), "Mappe.xls", kFull);
        openAtStart(path);
        const QString target = m_dir.filePath("Inventar.json");
        FileDialogAnswerer answerer(target);
        MessageBoxCatcher catcher;
        child<QAction>(*m_form, "menuExportJson")->trigger();
        QCOMPARE(answerer.count, 1);
        QCOMPARE(answerer.title, "Listen als JSON-Datei exportieren");
        QTRY_COMPARE(catcher.count, 1);
        QCOMPARE(catcher.title, "Export");
        QCOMPARE(catcher.text, "Die Listen wurden exportiert nach:\n" + target);

        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject exported = QJsonDocument::fromJson(file.readAll()).object();
        QJsonObject printed = commandLineInventory(path);
        QCOMPARE(exported["file"].toString(), path);
        // The two long lists were never run in the window: the export ran them.
        QVERIFY(!exported["lists"]["formulas"]["rows"].toArray().isEmpty());
        QCOMPARE(exported["lists"].toObject(), printed["lists"].toObject());
        QCOMPARE(exported["protocol"], printed["protocol"]);
    }

    void exportAsCsv() {
        const QString path = write(m_dir.path(), "Mappe.xls", kFull);
        openAtStart(path);
        const QString folder = m_dir.filePath("aus");
        QVERIFY(QDir().mkpath(folder));
        FileDialogAnswerer answerer(folder);
        MessageBoxCatcher catcher;
        child<QAction>(*m_form, "menuExportCsv")->trigger();
        QTRY_COMPARE(catcher.count, 1);
        QCOMPARE(catcher.title, "Export");
        QStringList expected = csvFileNames("Mappe", false);
        expected.sort();
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
        QFile names(folder + "/Mappe.names.csv");
        QVERIFY(names.open(QIODevice::ReadOnly));
        QCOMPARE(names.readAll(), QByteArray("Name,Typ,Anzahl,Sheet-Name,Adresse\r\n"
                                             "Preis,Range,1,Tabelle1,$B$2:$B$2\r\n"));
    }

    // Without a workbook there is nothing to hand on: the message, and no dialog.
    void exportWithoutWorkbook() {
        m_form->show();
        QTRY_VERIFY(m_form->excelInit());
        FileDialogAnswerer answerer(m_dir.filePath("x.json"));
        MessageBoxCatcher catcher;
        child<QAction>(*m_form, "menuExportJson")->trigger();
        QTRY_COMPARE(catcher.count, 1);
        QCOMPARE(catcher.text, "Bitte Excel-Datei laden!");
        QCOMPARE(answerer.count, 0);
    }

    // A file that cannot be written (a folder stands in its place): the error box, and the
    // window goes on.
    void exportThatFails() {
        const QString path = write(m_dir.path(), "Mappe.xls", kSmall);
        openAtStart(path);
        const QString folder = m_dir.filePath("verstellt");
        QVERIFY(QDir().mkpath(folder + "/Mappe.names.csv"));
        FileDialogAnswerer answerer(folder);
        MessageBoxCatcher catcher;
        child<QAction>(*m_form, "menuExportCsv")->trigger();
        QTRY_COMPARE(catcher.count, 1);
        QCOMPARE(catcher.title, "Fehler");
        QVERIFY2(catcher.text.startsWith("Der Export ist fehlgeschlagen.\n„" + folder +
                                         "/Mappe.names.csv“ ist keine gewöhnliche Datei"),
                 qPrintable(catcher.text));
        QCOMPARE(lamp(), "YELLOW");
    }

private:
    void openAtStart(const QString& path) {
        m_form->openAtStart(path);
        m_form->show();
        QTRY_COMPARE(lamp(), QStringLiteral("YELLOW"));
    }
    QString lamp() const { return child<QToolButton>(*m_form, "btnShow")->toolTip(); }

    QTemporaryDir m_dir;
    std::unique_ptr<TAnalyzeForm> m_form;
};

QTEST_MAIN(TestWindowInventory)
#include "tst_windowinventory.moc"
