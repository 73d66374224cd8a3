/*
 * POSIX file helpers for the program's output, with names converted through encodeFileName.
 * writeOutputFile writes into a fresh temporary file beside the target and renames it into place,
 * and it refuses a target that is not a regular file. makeFolder and removeOutputFile judge by
 * what stat and lstat see afterwards.
 */
#include "OutputFile.h"

#include "NativeFileName.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <QDir>
#include <sys/stat.h>
#include <unistd.h>

using excel::decodeFileName;
using excel::encodeFileName;

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A write interrupted by a signal is retried, and short writes continue from where they stopped. A
// write of zero bytes or an error fails.
bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// What a plainly created file gets: 0666 less the umask (mkostemp gives 0600).
mode_t plainFileMode() {
    // The umask can only be read by setting it, so it is restored at once. With a mask of 022 the
    // mode is 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool makeFolder(const QString& folder) {
    const QByteArray native = encodeFileName(QDir::cleanPath(folder));
    // Starting the search at index 1 keeps a leading "/" from being taken as an empty prefix. For
    // "a/b/c" this makes "a", then "a/b", then "a/b/c". Errors such as existing folders are
    // ignored; only the final stat decides.
    for (qsizetype slash = native.indexOf('/', 1); slash != -1;
         slash = native.indexOf('/', slash + 1))
        mkdir(native.left(slash).constData(), 0777);
    mkdir(native.constData(), 0777);
    struct stat info {};
    return stat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

QString canonicalPath(const QString& path) {
    char resolved[PATH_MAX];
    if (!realpath(encodeFileName(path).constData(), resolved))
        return {};
    return decodeFileName(QByteArray(resolved));
}

bool writeOutputFile(const QString& path, const QByteArray& bytes, QString* failure) {
    const QByteArray native = encodeFileName(path);
    struct stat info {};
    // lstat looks at a link itself rather than its target. A path that does not exist yet passes
    // this check.
    if (lstat(native.constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
        *failure = QStringLiteral("„%1“ ist keine gewöhnliche Datei (etwa eine Verknüpfung) und "
                                  "wird nicht überschrieben.")
                       .arg(shown(path));
        return false;
    }
    // The temporary name is new (mkostemp opens with O_EXCL), and rename replaces the entry
    // itself: a link put there in between is replaced, never followed.
    const qsizetype slash = native.lastIndexOf('/');
    // With no slash, slash is -1 and left(0) is empty, so the temporary file goes into the current
    // directory. For "out/x.csv" it is "out/.mappenlupe-XXXXXX".
    QByteArray temporary = native.left(slash + 1) + ".mappenlupe-XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        *failure = QStringLiteral("„%1“ konnte nicht geschrieben werden: %2")
                       .arg(shown(path), systemError());
        return false;
    }
    bool ok = writeAll(fd, bytes) && fchmod(fd, plainFileMode()) == 0;
    // The error text is taken before close, which could change errno.
    QString reason = ok ? QString() : systemError();
    // close runs even after a failed write, so the descriptor is never left open.
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.constData(), native.constData()) == 0;
    if (!ok) {
        *failure = QStringLiteral("„%1“ konnte nicht geschrieben werden: %2")
                       .arg(shown(path), reason.isEmpty() ? systemError() : reason);
        unlink(temporary.constData());
    }
    return ok;
}

void removeOutputFile(const QString& path) {
    const QByteArray native = encodeFileName(path);
    struct stat info {};
    // A link at path is left alone, because lstat reports the link and not its target.
    if (lstat(native.constData(), &info) == 0 && S_ISREG(info.st_mode))
        unlink(native.constData());
}
