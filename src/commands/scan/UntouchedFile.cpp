#include "UntouchedFile.h"

#include "NativeFileName.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QCryptographicHash>
#include <QDir>
#include <sys/stat.h>
#include <unistd.h>

namespace scan {

namespace {

constexpr qint64 kChunk = 1024 * 1024;

QString unreadable(const QString& path, int error) {
    return QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2.")
        .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error)));
}

bool sameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Sets the access time back when reading moved it (a file system may keep it itself, whatever
// O_NOATIME says); modification time untouched.
void setBack(int fd, const struct timespec& before) {
    struct stat after {};
    if (fstat(fd, &after) != 0 || sameTime(after.st_atim, before))
        return;
    const struct timespec times[2] = {before, {0, UTIME_OMIT}};
    futimens(fd, times);
}

} // namespace

FileBytes readUntouched(const QString& path, qint64 limit, AccessTime way) {
    FileBytes file;
    const QByteArray native = excel::encodeFileName(path);
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = way == AccessTime::NotTouched ? open(native.constData(), flags | O_NOATIME) : -1;
    if (fd < 0 && (way == AccessTime::SetBack || errno == EPERM))
        fd = open(native.constData(), flags);
    if (fd < 0) {
        file.error = unreadable(path, errno);
        return file;
    }
    struct stat before {};
    if (fstat(fd, &before) != 0 || !S_ISREG(before.st_mode)) {
        file.error = S_ISREG(before.st_mode) || before.st_mode == 0
                         ? unreadable(path, errno)
                         : QStringLiteral("„%1“ ist keine gewöhnliche Datei.")
                               .arg(QDir::toNativeSeparators(path));
        close(fd);
        return file;
    }
    file.tooLarge = before.st_size > limit;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk(file.tooLarge ? kChunk : qMax<qint64>(before.st_size, 1), Qt::Uninitialized);
    for (;;) {
        const ssize_t n = read(fd, chunk.data(), size_t(chunk.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            file.error = unreadable(path, errno);
            break;
        }
        if (n == 0)
            break;
        const QByteArrayView got(chunk.constData(), n);
        hash.addData(got);
        if (!file.tooLarge)
            file.bytes.append(got);
        file.size += n;
    }
    setBack(fd, before.st_atim);
    close(fd);
    if (!file.error.isEmpty()) {
        file.bytes.clear();
        return file;
    }
    file.sha256 = QString::fromLatin1(hash.result().toHex());
    return file;
}

KeptAccessTime::KeptAccessTime(const QString& path) : m_path(excel::encodeFileName(path)) {
    struct stat info {};
    if (stat(m_path.constData(), &info) == 0) {
        m_known = true;
        m_seconds = info.st_atim.tv_sec;
        m_nanoseconds = info.st_atim.tv_nsec;
    }
}

KeptAccessTime::~KeptAccessTime() {
    if (!m_known)
        return;
    struct stat info {};
    if (stat(m_path.constData(), &info) != 0 ||
        (info.st_atim.tv_sec == m_seconds && info.st_atim.tv_nsec == m_nanoseconds))
        return;
    const struct timespec times[2] = {{time_t(m_seconds), m_nanoseconds}, {0, UTIME_OMIT}};
    utimensat(AT_FDCWD, m_path.constData(), times, 0);
}

} // namespace scan
