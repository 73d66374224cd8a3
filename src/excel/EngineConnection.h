#pragma once

#include "Engine.h"
#include "Variant.h"

#include <memory>
#include <QString>
#include <QStringList>

namespace excel {

// One connection to a spreadsheet engine: where engines come from, the running one, its
// Application object, and why the last connect or open failed. Every operation answers true when
// all its engine calls went through; none writes to a protocol or shows a message.
class EngineConnection {
public:
    EngineConnection() = default;
    EngineConnection(const EngineConnection&) = delete;
    EngineConnection& operator=(const EngineConnection&) = delete;

    // Empty at start, Null after reset and after a failed connect.
    const Variant& application() const { return m_application; }
    void setFactory(std::shared_ptr<EngineFactory> factory) { m_factory = std::move(factory); }

    void reset() { m_application = Variant::null(); }
    // Ends any engine of this connection and starts a new one.
    bool connect();
    bool setVisible(bool visible);
    // The blank workbook it adds is kept only until the next openWorkbook: a file opened, or
    // not, the blank one is closed again, so opens never pile up blank windows in the engine.
    bool newWorkbook();
    bool openWorkbook(const QString& fileName);
    bool closeWorkbook(bool keepAlerts);
    bool quit();

    QString lastConnectError() const { return m_connectError; }
    QString lastOpenError() const { return m_openError; }
    QStringList notices() const;
    bool isAlive() const;
    bool isWorn() const;

private:
    void release();
    void closeBlankWorkbook();

    std::shared_ptr<EngineFactory> m_factory;
    std::unique_ptr<Engine> m_engine;
    Variant m_application;
    Variant m_blankWorkbook;
    QString m_connectError;
    QString m_openError;
};

} // namespace excel
