#include "RunFolders.h"

#include <cerrno>
#include <csignal>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <sys/stat.h>
#include <unistd.h>

namespace lo {

namespace {

const QString kMarker = QStringLiteral(".mappenlupe-run");

// A zombie counts as gone: a process killed together with its parent stays one until init
// reaps it, which may take a while.
bool isZombie(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    return end >= 0 && end + 2 < line.size() && line[end + 2] == 'Z';
}

bool processGone(pid_t pid) {
    return pid > 0 && pid != getpid() && ((::kill(pid, 0) != 0 && errno == ESRCH) || isZombie(pid));
}

bool ownFolder(const QString& path) {
    struct stat info {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == getuid();
}

bool marked(const QString& folder) {
    struct stat info {};
    const QByteArray marker = QFile::encodeName(folder + QLatin1Char('/') + kMarker);
    return lstat(marker.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

std::unique_ptr<QTemporaryDir> makeRunFolder(const QString& kind, const QString& tempFolder) {
    auto folder = std::make_unique<QTemporaryDir>(
        QStringLiteral("%1/mappenlupe-%2-%3-XXXXXX").arg(tempFolder).arg(getpid()).arg(kind));
    if (!folder->isValid())
        return nullptr;
    QFile marker(folder->filePath(kMarker));
    if (!marker.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return nullptr;
    return folder;
}

int removeLeftoverRunFolders(const QString& tempFolder) {
    static const QRegularExpression name(
        QStringLiteral("^mappenlupe-([0-9]{1,9})-[a-z]+-[A-Za-z0-9]{6}$"));
    const QDir dir(tempFolder);
    int removed = 0;
    for (const QString& entry :
         dir.entryList({QStringLiteral("mappenlupe-*")}, QDir::Dirs | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = name.match(entry);
        const QString path = dir.filePath(entry);
        if (!match.hasMatch() || !processGone(match.captured(1).toInt()) || !ownFolder(path) ||
            !marked(path))
            continue;
        if (QDir(path).removeRecursively())
            ++removed;
    }
    return removed;
}

} // namespace lo
