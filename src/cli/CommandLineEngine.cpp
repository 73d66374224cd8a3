#include "CommandLineEngine.h"

#include "CommandLine.h"
#include "LibreOfficeEngine.h"
#include "RunFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <unistd.h>

namespace {

constexpr qint64 kMegabyte = 1024 * 1024;

} // namespace

CommandLineEngine::CommandLineEngine(const CommandLine& commandLine, const QString& profileName) {
    lo::removeLeftoverRunFolders();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    lo::EngineOptions options;
    options.headless = true;
    options.pipeName = QStringLiteral("mappenlupe-cli-%1-%2").arg(getuid()).arg(getpid());
    options.profileDir = cache + QLatin1Char('/') + profileName;
    if (commandLine.maxFileMegabytes)
        options.maxFileBytes = *commandLine.maxFileMegabytes * kMegabyte;
    if (commandLine.engineMemoryMegabytes)
        options.memoryLimitBytes = *commandLine.engineMemoryMegabytes * kMegabyte;
    if (commandLine.recycleAfterWorkbooks)
        options.recycleAfterWorkbooks = int(*commandLine.recycleAfterWorkbooks);
    if (commandLine.recycleAboveMegabytes)
        options.recycleAboveBytes = *commandLine.recycleAboveMegabytes * kMegabyte;
    m_lock = std::make_unique<QLockFile>(options.profileDir + QStringLiteral(".lock"));
    if (!QDir().mkpath(cache) || !m_lock->tryLock(0)) {
        m_temporaryProfile = lo::makeRunFolder(QStringLiteral("profile"));
        if (m_temporaryProfile)
            options.profileDir = m_temporaryProfile->filePath(QStringLiteral("profile"));
    }
    m_factory = std::make_shared<excel::LibreOfficeEngineFactory>(options);
}
