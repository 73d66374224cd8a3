#pragma once

#include <memory>
#include <QLockFile>
#include <QTemporaryDir>

namespace excel {
class EngineFactory;
}

// The LibreOffice engine of a run without window: headless, on a pipe of this process alone, so
// that it never attaches to the window's instance or to another run's. Its profile is kept
// between runs (a new one costs a second start); a run beside another takes a temporary one,
// since two instances cannot share a profile. What killed runs left in the temp folder goes
// first.
struct CommandLine;

class CommandLineEngine {
public:
    // The limit options go into the engine's options; profileName names the kept profile in the
    // cache folder (each of scan's workers keeps its own).
    CommandLineEngine(const CommandLine& commandLine, const QString& profileName);
    std::shared_ptr<excel::EngineFactory> factory() const { return m_factory; }

private:
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QTemporaryDir> m_temporaryProfile;
    std::shared_ptr<excel::EngineFactory> m_factory;
};
