// The engine's process: start, attach, quit, and what happens when soffice.bin dies or freezes in
// the middle of a call.
#include "AutomationError.h"
#include "EngineTestSupport.h"
#include "Variant.h"

#include <csignal>
#include <QElapsedTimer>
#include <QTest>
#include <thread>

using excel::Variant;

namespace {

long pidOf(const excel::Engine& engine) {
    return static_cast<const excel::LibreOfficeEngine&>(engine).processId();
}

// Calls across the bridge until the engine is reported lost; the time it took.
qint64 callUntilLost(const Variant& app, QString* message) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        try {
            app.get("Workbooks").call("Item", {1}).get("Sheets").get("Count");
        } catch (const excel::EngineLostError& e) {
            *message = e.message();
            return clock.elapsed();
        }
        if (clock.elapsed() > 60000)
            return clock.elapsed();
    }
}

} // namespace

class TestLoLifecycle : public QObject {
    Q_OBJECT

private slots:
    void quitEndsTheInstance();
    void lostEngine_data();
    void lostEngine();
    void cleanupTestCase();

private:
    QStringList m_pipes;
};

void TestLoLifecycle::quitEndsTheInstance() {
    TestEngine setup;
    m_pipes << setup.options.pipeName;
    auto engine = setup.connect();
    QVERIFY(engine);
    const Variant app = engine->application();
    app.get("Workbooks").call("Add");
    app.call("Quit");
    QVERIFY(!engine->isAlive());
    QCOMPARE(officeProcessesListening(setup.options.pipeName), 0);
    QCOMPARE(zombieChildren(), 0);
}

void TestLoLifecycle::lostEngine_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("killed") << int(SIGKILL);
    QTest::newRow("frozen") << int(SIGSTOP);
}

void TestLoLifecycle::lostEngine() {
    QFETCH(int, signal);
    TestEngine setup;
    m_pipes << setup.options.pipeName;
    auto engine = setup.connect();
    QVERIFY(engine);
    const Variant app = engine->application();
    app.get("Workbooks").call("Add");
    const long pid = pidOf(*engine);
    QVERIFY(pid > 0);

    std::thread strike([pid, signal] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid, signal);
    });
    QString message;
    const qint64 elapsed = callUntilLost(app, &message);
    strike.join();
    QVERIFY2(elapsed < setup.options.callTimeoutMs + 5000, qPrintable(QString::number(elapsed)));
    QVERIFY(!message.isEmpty());
    QVERIFY(!engine->isAlive());
    // Later calls fail at once, and a new connect starts a fresh instance.
    QVERIFY_THROWS_EXCEPTION(excel::EngineLostError, app.get("Workbooks"));
    engine.reset();
    auto fresh = setup.connect();
    QVERIFY(fresh);
    QVERIFY(pidOf(*fresh) != pid);
    QCOMPARE(fresh->application().get("Workbooks").get("Count").toInt(), 0);
}

void TestLoLifecycle::cleanupTestCase() {
    for (const QString& pipe : m_pipes)
        QCOMPARE(officeProcessesListening(pipe), 0);
    QCOMPARE(zombieChildren(), 0);
}

QTEST_GUILESS_MAIN(TestLoLifecycle)
#include "tst_lolifecycle.moc"
