#pragma once

#include "Variant.h"

#include <memory>
#include <QStringList>

namespace excel {

// A spreadsheet engine that serves Excel's object model. Reports never see which one it is.
class Engine {
public:
    virtual ~Engine() = default;

    // The Application object.
    virtual Variant application() = 0;
    // False once the engine died or stopped answering; a new one has to be connected.
    virtual bool isAlive() const = 0;
    // Ends the engine at once, without asking it; used after it stopped answering and at exit.
    virtual void terminate() = 0;
    // What the user should know about this engine's answers (German lines for the protocol),
    // found at its start; empty when nothing.
    virtual QStringList notices() const { return {}; }
    // True when the engine should be replaced before the next workbook (it served many or grew
    // large); only a batch over many workbooks asks.
    virtual bool worn() const { return false; }
};

// Attaches to a running engine or starts one.
class EngineFactory {
public:
    virtual ~EngineFactory() = default;

    // nullptr when no engine can be had; errorMessage then says why.
    virtual std::unique_ptr<Engine> connect(QString* errorMessage) = 0;
};

} // namespace excel
