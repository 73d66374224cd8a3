#pragma once

#include <memory>
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace lo {

// The workbook as LibreOffice gets it: a copy in a private run folder, so that the user's file is
// never opened for writing and no lock file appears beside it.
struct PrivateCopy {
    std::unique_ptr<QTemporaryDir> folder;
    QString path;     // the copy
    QByteArray bytes; // its contents, for the file reader
};

// Checks before reading: only a regular file (after following links) of at most maxBytes is read,
// so a pipe, a device or a huge sparse file never blocks the run or fills memory. Names that are
// not valid UTF-8 or too long for LibreOffice's lock file get a plain name for the copy. Throws
// excel::AutomationError with a German message.
PrivateCopy makePrivateCopy(const QString& path, qint64 maxBytes);

} // namespace lo
