#pragma once

#include <QByteArray>
#include <QString>

namespace scan {

// A file as read without leaving a trace: its access time stays as it was (a migration asks
// which files are still used). Opened with O_NOATIME where the system allows it (the file's
// owner, or CAP_FOWNER); where it does not, or a file system keeps the time itself, the time is
// set back afterwards.
struct FileBytes {
    QByteArray bytes; // the whole file, or nothing when it is larger than the limit
    QString sha256;   // hex; also of a file too large to keep
    qint64 size = 0;  // bytes read
    QString error;    // German: why it could not be read; the rest is empty then
    bool tooLarge = false;
};

enum class AccessTime {
    NotTouched, // O_NOATIME where allowed, else set back
    SetBack,    // never O_NOATIME: read, then set back (the way taken without the right)
};

FileBytes readUntouched(const QString& path, qint64 limit, AccessTime way = AccessTime::NotTouched);

// Keeps a file's access time over its lifetime: what read the file meanwhile (the engine's copy)
// leaves it as it was.
class KeptAccessTime {
public:
    explicit KeptAccessTime(const QString& path);
    ~KeptAccessTime();
    KeptAccessTime(const KeptAccessTime&) = delete;
    KeptAccessTime& operator=(const KeptAccessTime&) = delete;

private:
    QByteArray m_path;
    bool m_known = false;
    qint64 m_seconds = 0;
    long m_nanoseconds = 0;
};

} // namespace scan
