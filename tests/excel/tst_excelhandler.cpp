// The connection operations against the in-memory engine: each answers True when all its engine
// calls went through and False when any failed.
#include "EngineConnection.h"
#include "ExcelHandler.h"
#include "MemoryEngine.h"

#include <QtTest>

using excel::Variant;
using memengine::MemoryEngine;
using memengine::MemoryEngineFactory;

namespace {

const char* kFile = "/daten/Mappe.xls";

} // namespace

class TestExcelHandler : public QObject {
    Q_OBJECT

private:
    // Connects to a fresh engine started from the given application description.
    void connect(const QByteArray& application = QByteArray()) {
        MemoryEngine engine(application);
        engine.addFile(kFile, R"({"sheets": [{"name": "Tabelle1"}]})");
        m_factory = std::make_shared<MemoryEngineFactory>(engine);
        ExcelHandler::SetEngineFactory(m_factory);
        QVERIFY(ExcelHandler::ConnectExcel());
    }
    MemoryEngine engine() const { return m_factory->engine(); }
    Variant app() const { return ExcelHandler::ExcelApplication(); }
    int workbookCount() const { return app().get("Workbooks").get("Count").toInt(); }
    QString activeName() const { return app().get("ActiveWorkbook").get("Name").toString(); }
    bool alerts() const { return app().get("DisplayAlerts").toBool(); }

    std::shared_ptr<MemoryEngineFactory> m_factory;

private slots:
    void emptyBeforeTheFirstConnect() { QVERIFY(ExcelHandler::ExcelApplication().isEmpty()); }

    // A batch may run several engines side by side: what one connection does leaves the others
    // alone.
    void connectionsAreIndependent() {
        excel::EngineConnection first;
        excel::EngineConnection second;
        for (excel::EngineConnection* connection : {&first, &second}) {
            MemoryEngine engine;
            engine.addFile(kFile, R"({"sheets": [{"name": "Tabelle1"}]})");
            connection->setFactory(std::make_shared<MemoryEngineFactory>(engine));
            QVERIFY(connection->connect());
        }
        QVERIFY(first.openWorkbook(QString::fromLatin1(kFile)));
        QVERIFY(!second.openWorkbook(QStringLiteral("/daten/Fehlt.xls")));
        QVERIFY(first.lastOpenError().isEmpty());
        QVERIFY(!second.lastOpenError().isEmpty());
        QVERIFY(second.quit());
        QVERIFY(!second.isAlive());
        QVERIFY(first.isAlive());
        QCOMPARE(first.application().get("ActiveWorkbook").get("Name").toString(),
                 QStringLiteral("Mappe.xls"));
        QVERIFY(ExcelHandler::ExcelApplication().isEmpty());
    }

    void connectAttachesWithoutChangingAnything() {
        connect(R"({"visible": true, "workbooks": [{"path": "/x/Offen.xls"}]})");
        QVERIFY(app().isObject());
        QVERIFY(ExcelHandler::IsExcelAlive());
        QVERIFY(ExcelHandler::LastConnectError().isEmpty());
        QVERIFY(engine().calls().isEmpty());
        QVERIFY(app().get("Visible").toBool());
        QCOMPARE(activeName(), QStringLiteral("Offen.xls"));
    }

    void connectFailures_data() {
        QTest::addColumn<bool>("raises");
        QTest::newRow("no engine") << false;
        QTest::newRow("factory raises") << true;
    }
    void connectFailures() {
        QFETCH(bool, raises);
        connect();
        const MemoryEngine previous = engine();
        m_factory->setFailure(QStringLiteral("nicht installiert"), raises);
        QVERIFY(!ExcelHandler::ConnectExcel());
        QVERIFY(ExcelHandler::ExcelApplication().isNull());
        QCOMPARE(ExcelHandler::LastConnectError(), QStringLiteral("nicht installiert"));
        QVERIFY(!ExcelHandler::IsExcelAlive());
        QVERIFY(!previous.isAlive());
        QVERIFY(!ExcelHandler::NewWorkbook());
    }

    void connectWithoutFactory() {
        ExcelHandler::SetEngineFactory(nullptr);
        QVERIFY(!ExcelHandler::ConnectExcel());
        QVERIFY(ExcelHandler::ExcelApplication().isNull());
        QVERIFY(!ExcelHandler::LastConnectError().isEmpty());
    }

    // An engine that died is replaced by the next connect.
    void reconnectAfterTheEngineDied() {
        connect(R"({"fail": [{"member": "Visible", "lost": true}]})");
        QVERIFY(!ExcelHandler::SetExcelVisible(true));
        QVERIFY(!ExcelHandler::IsExcelAlive());
        QVERIFY(ExcelHandler::ConnectExcel());
        QVERIFY(ExcelHandler::IsExcelAlive());
        QVERIFY(ExcelHandler::SetExcelVisible(true));
    }

    void resetExcel() {
        connect();
        ExcelHandler::ResetExcel();
        QVERIFY(ExcelHandler::ExcelApplication().isNull());
        QVERIFY(!ExcelHandler::SetExcelVisible(true));
        QVERIFY(!ExcelHandler::NewWorkbook());
        QVERIFY(!ExcelHandler::OpenWorkbook(kFile));
        QVERIFY(!ExcelHandler::CloseWorkbook(false));
        QVERIFY(!ExcelHandler::QuitExcel());
    }

    void setExcelVisible_data() {
        QTest::addColumn<QByteArray>("application");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("ok");
        QTest::newRow("show") << QByteArray() << true << true;
        QTest::newRow("hide") << QByteArray(R"({"visible": true})") << false << true;
        QTest::newRow("refused") << QByteArray(R"({"fail": [{"member": "Visible", "on": "put"}]})")
                                 << true << false;
    }
    void setExcelVisible() {
        QFETCH(QByteArray, application);
        QFETCH(bool, visible);
        QFETCH(bool, ok);
        connect(application);
        const bool before = app().get("Visible").toBool();
        engine().clearCalls();
        QCOMPARE(ExcelHandler::SetExcelVisible(visible), ok);
        QCOMPARE(engine().callLog(),
                 QStringList{
                     QStringLiteral("Application.Visible = %1").arg(visible ? "True" : "False")});
        QCOMPARE(app().get("Visible").toBool(), ok ? visible : before);
    }

    void newWorkbook() {
        connect();
        QVERIFY(ExcelHandler::NewWorkbook());
        QCOMPARE(engine().callLog(),
                 (QStringList{"Application.Workbooks", "Application.Workbooks.Add"}));
        QCOMPARE(workbookCount(), 1);
        QCOMPARE(activeName(), QStringLiteral("Mappe1"));
    }

    void newWorkbookRefused() {
        connect(R"({"fail": [{"member": "Workbooks.Add"}]})");
        QVERIFY(!ExcelHandler::NewWorkbook());
        QCOMPARE(workbookCount(), 0);
    }

    void openWorkbook() {
        connect();
        QVERIFY(ExcelHandler::NewWorkbook());
        QVERIFY(ExcelHandler::OpenWorkbook(kFile));
        QCOMPARE(activeName(), QStringLiteral("Mappe.xls"));
        QVERIFY(engine().callLog().contains(
            QStringLiteral("Application.Workbooks.Open(\"/daten/Mappe.xls\")")));
    }

    // The blank workbook added just before goes again, whether the file opened or not: opens
    // never pile up blank workbooks in the engine.
    void openUnopenablePath() {
        connect();
        QVERIFY(ExcelHandler::NewWorkbook());
        QVERIFY(!ExcelHandler::OpenWorkbook(QStringLiteral("/gibt/es/nicht.xls")));
        QCOMPARE(workbookCount(), 0);
        QVERIFY(ExcelHandler::NewWorkbook());
        QVERIFY(ExcelHandler::OpenWorkbook(kFile));
        QCOMPARE(workbookCount(), 1);
        QCOMPARE(activeName(), QStringLiteral("Mappe.xls"));
    }

    void closeWorkbookWithoutPrompt() {
        connect();
        QVERIFY(ExcelHandler::OpenWorkbook(kFile));
        engine().clearCalls();
        QVERIFY(ExcelHandler::CloseWorkbook(false));
        QCOMPARE(engine().callLog(), (QStringList{
                                         "Application.DisplayAlerts = False",
                                         "Application.ActiveWorkbook",
                                         "[Mappe.xls].Close",
                                         "Application.DisplayAlerts = True",
                                     }));
        QCOMPARE(workbookCount(), 0);
        QVERIFY(alerts());
    }

    void closeWorkbookKeepingAlerts() {
        connect(R"({"displayAlerts": false})");
        QVERIFY(ExcelHandler::OpenWorkbook(kFile));
        engine().clearCalls();
        QVERIFY(ExcelHandler::CloseWorkbook(true));
        QCOMPARE(engine().callLog(),
                 (QStringList{"Application.ActiveWorkbook", "[Mappe.xls].Close"}));
        QVERIFY(!alerts());
    }

    // Alerts come back on after a failed close; a workbook whose close was not tried stays open.
    void closeWorkbookFailures_data() {
        QTest::addColumn<QByteArray>("application");
        QTest::addColumn<bool>("closeCalled");
        QTest::addColumn<bool>("alertsAfter");
        QTest::addColumn<int>("openAfter");
        QTest::newRow("close fails")
            << QByteArray(R"({"workbooks": [{"path": "/x/a.xls", "fail": [{"member": "Close"}]}]})")
            << true << true << 1;
        QTest::newRow("no active workbook") << QByteArray() << false << true << 0;
        QTest::newRow("alerts cannot be switched off")
            << QByteArray(R"({"fail": [{"member": "DisplayAlerts", "on": "put", "calls": [1]}],
                              "workbooks": [{"path": "/x/a.xls"}]})")
            << false << true << 1;
        QTest::newRow("alerts cannot be switched on again")
            << QByteArray(R"({"fail": [{"member": "DisplayAlerts", "on": "put", "calls": [2]}],
                              "workbooks": [{"path": "/x/a.xls"}]})")
            << true << false << 0;
    }
    void closeWorkbookFailures() {
        QFETCH(QByteArray, application);
        QFETCH(bool, closeCalled);
        QFETCH(bool, alertsAfter);
        QFETCH(int, openAfter);
        connect(application);
        QVERIFY(!ExcelHandler::CloseWorkbook(false));
        QCOMPARE(engine().callLog().contains(QStringLiteral("[a.xls].Close")), closeCalled);
        QCOMPARE(alerts(), alertsAfter);
        QCOMPARE(workbookCount(), openAfter);
    }

    void quitExcel() {
        connect();
        QVERIFY(ExcelHandler::NewWorkbook());
        const MemoryEngine running = engine();
        QVERIFY(ExcelHandler::QuitExcel());
        QVERIFY(engine().callLog().contains(QStringLiteral("Application.Quit")));
        QVERIFY(!running.isAlive());
        QVERIFY(!ExcelHandler::IsExcelAlive());
    }

    // A quit that fails still ends the engine: the program is about to end.
    void quitExcelRefused() {
        connect(R"({"fail": [{"member": "Quit"}]})");
        const MemoryEngine running = engine();
        QVERIFY(!ExcelHandler::QuitExcel());
        QVERIFY(!running.isAlive());
        QVERIFY(!ExcelHandler::IsExcelAlive());
    }
};

QTEST_GUILESS_MAIN(TestExcelHandler)
#include "tst_excelhandler.moc"
