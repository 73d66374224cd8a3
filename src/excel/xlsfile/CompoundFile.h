#pragma once

#include "GObjectRef.h"

#include <optional>
#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

typedef struct _GsfInput GsfInput;
typedef struct _GsfInfile GsfInfile;

namespace xlsfile {

// A read-only view of an OLE compound file in memory (libgsf). The bytes must outlive it.
// Entry names compare without regard to case, as in the compound file format.
// In a sound file the streams together are no larger than the file; directory entries that share
// sectors could make a reader copy the same bytes again and again, so reading stops there.
class CompoundFile {
public:
    // Throws FormatError when libgsf cannot read the compound file structure.
    explicit CompoundFile(QByteArrayView bytes);
    CompoundFile(const CompoundFile&) = delete;
    CompoundFile& operator=(const CompoundFile&) = delete;

    bool hasStorage(const QStringList& path) const;
    bool hasStream(const QStringList& path) const;

    // The stream's bytes, nullopt when there is no such stream. Throws FormatError when it cannot
    // be read, or when it and the streams read before are larger than the whole file.
    std::optional<QByteArray> readStream(const QStringList& path);

private:
    GObjectRef<GsfInput> open(const QStringList& path) const; // null when there is none

    qsizetype m_unreadBytes; // what may still be read
    GObjectRef<GsfInput> m_input;
    GObjectRef<GsfInfile> m_root;
};

} // namespace xlsfile
