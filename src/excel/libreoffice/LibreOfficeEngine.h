#pragma once

#include "Engine.h"
#include "EngineOptions.h"

#include <memory>

namespace lo {
class ApplicationObject;
class Session;
} // namespace lo

namespace excel {

// Serves the object model from a private LibreOffice Calc (soffice.bin with its own profile and
// pipe). Ending the engine (terminate, or destroying it) ends that instance.
class LibreOfficeEngine : public Engine {
public:
    LibreOfficeEngine(std::shared_ptr<lo::Session> session, QStringList notices);
    ~LibreOfficeEngine() override;

    Variant application() override;
    bool isAlive() const override;
    void terminate() override;
    QStringList notices() const override { return m_notices; }
    bool worn() const override;

    // Whether connect found an instance already listening at the pipe.
    bool attached() const;
    // The engine's process id, or 0 when it is not known.
    long processId() const;

private:
    std::shared_ptr<lo::Session> m_session;
    std::shared_ptr<lo::ApplicationObject> m_application;
    QStringList m_notices;
};

class LibreOfficeEngineFactory : public EngineFactory {
public:
    // Empty fields of options take the program's defaults: profile under the cache location
    // ("lo-profile"), pipe "mappenlupe-<uid>".
    explicit LibreOfficeEngineFactory(lo::EngineOptions options = {});

    std::unique_ptr<Engine> connect(QString* errorMessage) override;
    const lo::EngineOptions& options() const { return m_options; }

private:
    lo::EngineOptions m_options;
};

} // namespace excel
