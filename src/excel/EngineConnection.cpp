#include "EngineConnection.h"

#include <exception>

namespace excel {

namespace {

// Runs the engine calls of one operation; any failure makes the answer false.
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

} // namespace

void EngineConnection::release() {
    // Remote references go before the engine that serves them.
    m_blankWorkbook = Variant();
    m_application = Variant::null();
    if (m_engine) {
        m_engine->terminate();
        m_engine.reset();
    }
}

bool EngineConnection::connect() {
    release();
    m_connectError.clear();
    if (!m_factory) {
        m_connectError = QStringLiteral("Keine Tabellenkalkulation eingerichtet");
        return false;
    }
    try {
        m_engine = m_factory->connect(&m_connectError);
        if (!m_engine)
            return false;
        m_application = m_engine->application();
        return true;
    } catch (const std::exception& e) {
        m_connectError = QString::fromStdString(e.what());
        release();
        return false;
    }
}

QStringList EngineConnection::notices() const {
    return m_engine ? m_engine->notices() : QStringList();
}

bool EngineConnection::setVisible(bool visible) {
    return attempt([&] { m_application.put(QStringLiteral("Visible"), visible); });
}

bool EngineConnection::newWorkbook() {
    closeBlankWorkbook();
    return attempt([&] {
        m_blankWorkbook =
            m_application.get(QStringLiteral("Workbooks")).call(QStringLiteral("Add"));
    });
}

bool EngineConnection::openWorkbook(const QString& fileName) {
    m_openError.clear();
    const bool opened = attempt(
        [&] {
            m_application.get(QStringLiteral("Workbooks")).call(QStringLiteral("Open"), {fileName});
        },
        &m_openError);
    closeBlankWorkbook();
    return opened;
}

// Closing the blank workbook makes the opened one active again.
void EngineConnection::closeBlankWorkbook() {
    if (m_blankWorkbook.isEmpty())
        return;
    attempt([&] { m_blankWorkbook.call(QStringLiteral("Close")); });
    m_blankWorkbook = Variant();
}

bool EngineConnection::closeWorkbook(bool keepAlerts) {
    bool ok = true;
    if (!keepAlerts)
        ok = attempt([&] { m_application.put(QStringLiteral("DisplayAlerts"), false); });
    ok = ok && attempt([&] {
             m_application.get(QStringLiteral("ActiveWorkbook")).call(QStringLiteral("Close"));
         });
    // Alerts come back also when the close failed, so the engine never stays without them.
    if (!keepAlerts)
        ok = attempt([&] { m_application.put(QStringLiteral("DisplayAlerts"), true); }) && ok;
    return ok;
}

bool EngineConnection::quit() {
    const bool ok = attempt([&] { m_application.call(QStringLiteral("Quit")); });
    release();
    return ok;
}

bool EngineConnection::isAlive() const {
    return m_engine && m_engine->isAlive();
}

bool EngineConnection::isWorn() const {
    return m_engine && m_engine->worn();
}

} // namespace excel
