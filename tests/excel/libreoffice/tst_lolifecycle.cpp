// The engine's process: start, attach, quit, and what happens when soffice.bin dies or freezes in
// the middle of a call.
#include "AutomationError.h"
#include "EngineTestSupport.h"
#include "Variant.h"

#include <csignal>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <thread>
#include <unistd.h>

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
            // Visible asks the engine each time; names and counts of sheets are kept.
            app.get("Workbooks").call("Item", {1}).get("Sheets").call("Item", {1}).get("Visible");
        } catch (const excel::EngineLostError& e) {
            *message = e.message();
            return clock.elapsed();
        }
        if (clock.elapsed() > 60000)
            return clock.elapsed();
    }
}

// soffice.bin started as another program of ours would start it, but not as our child; its pid
// once it listens, else 0.
qint64 startForeignInstance(const lo::EngineOptions& options) {
    qint64 pid = 0;
    const QString profile = QUrl::fromLocalFile(options.profileDir).toString(QUrl::FullyEncoded);
    if (!QProcess::startDetached(
            QStringLiteral("/usr/lib/libreoffice/program/soffice.bin"),
            {"--headless", "--invisible", "--nologo", "--norestore", "--nodefault", "--nolockcheck",
             "-env:UserInstallation=" + profile,
             "--accept=pipe,name=" + options.pipeName + ";urp;StarOffice.ComponentContext"},
            QString(), &pid))
        return 0;
    // LibreOffice's pipes are sockets named after the user and the pipe.
    const QString socket =
        QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(getuid()).arg(options.pipeName);
    for (int waited = 0; waited < 60000; waited += 100) {
        if (QFile::exists(socket))
            return pid;
        QThread::msleep(100);
    }
    ::kill(pid_t(pid), SIGKILL);
    return 0;
}

} // namespace

class TestLoLifecycle : public QObject {
    Q_OBJECT

private slots:
    void quitEndsTheInstance();
    void secondConnectAttaches();
    void connectAttachesToAnotherProgramsInstance();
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

void TestLoLifecycle::secondConnectAttaches() {
    TestEngine setup;
    m_pipes << setup.options.pipeName;
    QString error;
    auto first = setup.connect(&error);
    QVERIFY2(first, qPrintable(error));
    QVERIFY(!static_cast<const excel::LibreOfficeEngine&>(*first).attached());
    first->application().get("Workbooks").call("Add");

    auto second = setup.connect(&error);
    QVERIFY2(second, qPrintable(error));
    QVERIFY(static_cast<const excel::LibreOfficeEngine&>(*second).attached());
    QCOMPARE(pidOf(*second), pidOf(*first));
    QCOMPARE(officeProcessesListening(setup.options.pipeName), 1);
    const Variant app = second->application();
    QCOMPARE(app.get("Workbooks").call("Add").get("Sheets").get("Count").toInt(), 1);

    app.call("Quit");
    QVERIFY(!second->isAlive());
    QCOMPARE(officeProcessesListening(setup.options.pipeName), 0);
    QVERIFY(!first->isAlive());
    QVERIFY_THROWS_EXCEPTION(excel::EngineLostError,
                             first->application().get("Workbooks").get("Count"));
}

void TestLoLifecycle::connectAttachesToAnotherProgramsInstance() {
    TestEngine setup;
    m_pipes << setup.options.pipeName;
    // A first run makes the profile, so that the foreign start listens at once.
    auto maker = setup.connect();
    QVERIFY(maker);
    maker->application().call("Quit");
    maker.reset();

    const qint64 foreign = startForeignInstance(setup.options);
    QVERIFY(foreign > 0);
    auto engine = setup.connect();
    QVERIFY(engine);
    QVERIFY(static_cast<const excel::LibreOfficeEngine&>(*engine).attached());
    QCOMPARE(pidOf(*engine), long(foreign));
    const Variant app = engine->application();
    QCOMPARE(app.get("Workbooks").call("Add").get("Sheets").get("Count").toInt(), 1);
    app.call("Quit");
    QVERIFY(!engine->isAlive());
    QCOMPARE(officeProcessesListening(setup.options.pipeName), 0);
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
