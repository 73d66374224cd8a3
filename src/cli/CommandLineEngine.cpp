#include "CommandLineEngine.h"

#include "LibreOfficeEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <unistd.h>

CommandLineEngine::CommandLineEngine() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    lo::EngineOptions options;
    options.headless = true;
    options.pipeName = QStringLiteral("mappenlupe-cli-%1-%2").arg(getuid()).arg(getpid());
    options.profileDir = cache + QStringLiteral("/lo-profile-cli");
    m_lock = std::make_unique<QLockFile>(options.profileDir + QStringLiteral(".lock"));
    if (!QDir().mkpath(cache) || !m_lock->tryLock(0)) {
        m_temporaryProfile.emplace(QDir::tempPath() + QStringLiteral("/mappenlupe-cli-XXXXXX"));
        options.profileDir = m_temporaryProfile->filePath(QStringLiteral("profile"));
    }
    m_factory = std::make_shared<excel::LibreOfficeEngineFactory>(options);
}
