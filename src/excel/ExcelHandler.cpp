#include "ExcelHandler.h"

#include "AutomationError.h"

#include <exception>

namespace ExcelHandler {

using excel::Variant;

namespace {

std::shared_ptr<excel::EngineFactory> g_factory;
std::unique_ptr<excel::Engine> g_engine;
Variant g_application;
QString g_connectError;
QString g_openError;

// Runs the engine calls of one operation; any failure makes the answer False.
template <typename Calls> bool attempt(Calls&& calls, QString* reason = nullptr) {
    try {
        calls();
        return true;
    } catch (const std::exception& e) {
        if (reason)
            *reason = QString::fromStdString(e.what());
        return false;
    }
}

void releaseEngine() {
    // Remote references go before the engine that serves them.
    g_application = Variant::null();
    if (g_engine) {
        g_engine->terminate();
        g_engine.reset();
    }
}

} // namespace

const Variant& ExcelApplication() { return g_application; }

void SetEngineFactory(std::shared_ptr<excel::EngineFactory> factory) {
    g_factory = std::move(factory);
}

void ResetExcel() { g_application = Variant::null(); }

bool ConnectExcel() {
    releaseEngine();
    g_connectError.clear();
    if (!g_factory) {
        g_connectError = QStringLiteral("Keine Tabellenkalkulation eingerichtet");
        return false;
    }
    try {
        g_engine = g_factory->connect(&g_connectError);
        if (!g_engine)
            return false;
        g_application = g_engine->application();
        return true;
    } catch (const std::exception& e) {
        g_connectError = QString::fromStdString(e.what());
        releaseEngine();
        return false;
    }
}

QStringList EngineNotices() {
    return g_engine ? g_engine->notices() : QStringList();
}

bool SetExcelVisible(bool visible) {
    return attempt([&] { g_application.put(QStringLiteral("Visible"), visible); });
}

bool NewWorkbook() {
    return attempt([] { g_application.get(QStringLiteral("Workbooks")).call(QStringLiteral("Add")); });
}

bool OpenWorkbook(const QString& fileName) {
    g_openError.clear();
    return attempt(
        [&] {
            g_application.get(QStringLiteral("Workbooks")).call(QStringLiteral("Open"), {fileName});
        },
        &g_openError);
}

bool CloseWorkbook(bool keepAlerts) {
    bool ok = true;
    if (!keepAlerts)
        ok = attempt([] { g_application.put(QStringLiteral("DisplayAlerts"), false); });
    ok = ok && attempt([] {
             g_application.get(QStringLiteral("ActiveWorkbook")).call(QStringLiteral("Close"));
         });
    // Alerts come back also when the close failed, so the engine never stays without them.
    if (!keepAlerts)
        ok = attempt([] { g_application.put(QStringLiteral("DisplayAlerts"), true); }) && ok;
    return ok;
}

bool QuitExcel() {
    const bool ok = attempt([] { g_application.call(QStringLiteral("Quit")); });
    releaseEngine();
    return ok;
}

QString LastConnectError() { return g_connectError; }

QString LastOpenError() { return g_openError; }

bool IsExcelAlive() { return g_engine && g_engine->isAlive(); }

bool IsExcelWorn() { return g_engine && g_engine->worn(); }

} // namespace ExcelHandler
