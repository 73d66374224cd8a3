#include "PrivateCopy.h"

#include "AutomationError.h"
#include "NativeFileName.h"
#include "RunFolders.h"
#include "XlsFileError.h"

#include <cerrno>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace lo {

namespace {

// LibreOffice writes ".~lock.<name>#" beside the copy; with the folder's path that must stay
// within the system's limits.
constexpr qsizetype kMaxCopyNameBytes = 200;

[[noreturn]] void fail(const QString& message) {
    throw excel::AutomationError(message);
}

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString megabytes(qint64 bytes) {
    return QString::number((bytes + 1024 * 1024 - 1) / (1024 * 1024));
}

void checkKindAndSize(const QString& path, const struct stat& info, qint64 maxBytes) {
    if (!S_ISREG(info.st_mode)) {
        fail(QStringLiteral("„%1“ ist keine gewöhnliche Datei (sondern ein Ordner, ein Gerät oder "
                            "eine Pipe) und wird nicht gelesen.")
                 .arg(shown(path)));
    }
    if (info.st_size > maxBytes) {
        fail(QStringLiteral("Die Datei „%1“ ist %2 MB groß; gelesen werden höchstens %3 MB.")
                 .arg(shown(path), megabytes(info.st_size), megabytes(maxBytes)));
    }
}

QByteArray readBounded(const QString& path, qint64 maxBytes) {
    const QByteArray native = excel::encodeFileName(path);
    struct stat info {};
    if (stat(native.constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            fail(xlsfile::XlsFileError::fileNotFound(path).message());
        fail(xlsfile::XlsFileError::fileUnreadable(path).message());
    }
    checkKindAndSize(path, info, maxBytes);
    // Non-blocking and checked again on the open descriptor: the name may have been swapped for
    // a pipe in between.
    const int fd = open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        fail(xlsfile::XlsFileError::fileUnreadable(path).message());
    QByteArray bytes;
    try {
        if (fstat(fd, &info) != 0)
            fail(xlsfile::XlsFileError::fileUnreadable(path).message());
        checkKindAndSize(path, info, maxBytes);
        bytes.resize(info.st_size);
        qint64 done = 0;
        // A file that grows while it is read is read only to the size checked above.
        while (done < info.st_size) {
            const ssize_t n = read(fd, bytes.data() + done, size_t(info.st_size - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                fail(xlsfile::XlsFileError::fileUnreadable(path).message());
            if (n == 0)
                break;
            done += n;
        }
        bytes.truncate(done);
    } catch (...) {
        close(fd);
        throw;
    }
    close(fd);
    return bytes;
}

QString copyName(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const QByteArray native = excel::encodeFileName(name);
    const bool plain = QString::fromUtf8(native).toUtf8() == native &&
                       native.size() <= kMaxCopyNameBytes &&
                       name.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive);
    return plain ? name : QStringLiteral("Mappe.xls");
}

bool writeNew(const QString& path, const QByteArray& bytes) {
    const int fd = open(QFile::encodeName(path).constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return close(fd) == 0 && done == bytes.size();
}

} // namespace

PrivateCopy makePrivateCopy(const QString& path, qint64 maxBytes) {
    PrivateCopy copy;
    copy.bytes = readBounded(path, maxBytes);
    copy.folder = makeRunFolder(QStringLiteral("copy"));
    if (copy.folder)
        copy.path = copy.folder->filePath(copyName(path));
    if (!copy.folder || !writeNew(copy.path, copy.bytes)) {
        fail(QStringLiteral("Die Datei \"%1\" konnte nicht in einen privaten Ordner kopiert werden.")
                 .arg(QFileInfo(path).fileName()));
    }
    return copy;
}

} // namespace lo
