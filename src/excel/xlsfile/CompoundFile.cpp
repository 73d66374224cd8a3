#include "CompoundFile.h"

#include "ByteReader.h"
#include "GlibMessages.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>
#include <mutex>

namespace xlsfile {

namespace {

bool isStorage(GsfInput* input) {
    return GSF_IS_INFILE(input) && gsf_infile_num_children(GSF_INFILE(input)) >= 0;
}

// Index of the child named `name` (case-insensitive), or -1.
int childIndex(GsfInfile* storage, const QString& name) {
    const int count = gsf_infile_num_children(storage);
    for (int i = 0; i < count; ++i) {
        const char* childName = gsf_infile_name_by_index(storage, i);
        if (childName && QString::fromUtf8(childName).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

CompoundFile::CompoundFile(QByteArrayView bytes) : m_unreadBytes(bytes.size()) {
    static std::once_flag initialized;
    std::call_once(initialized, [] { gsf_init(); });
    const GlibMessages complaints;
    m_input.reset(gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.data()),
                                       gsf_off_t(bytes.size()), FALSE));
    if (m_input)
        m_root.reset(gsf_infile_msole_new(m_input.get(), nullptr));
    if (!m_root || complaints.any())
        throw FormatError{QStringLiteral("der Aufbau der Verbunddatei ist fehlerhaft")};
}

bool CompoundFile::hasStorage(const QStringList& path) const {
    const GlibMessages complaints;
    const GObjectRef<GsfInput> entry = open(path);
    return entry && isStorage(entry.get());
}

bool CompoundFile::hasStream(const QStringList& path) const {
    const GlibMessages complaints;
    const GObjectRef<GsfInput> entry = open(path);
    return entry && !isStorage(entry.get());
}

std::optional<QByteArray> CompoundFile::readStream(const QStringList& path) {
    const GlibMessages complaints;
    const GObjectRef<GsfInput> entry = open(path);
    if (!entry || isStorage(entry.get()))
        return std::nullopt;
    const gsf_off_t size = gsf_input_size(entry.get());
    if (size < 0 || size > m_unreadBytes)
        throw FormatError{QStringLiteral("die Datenströme sind zusammen größer als die Datei")};
    m_unreadBytes -= qsizetype(size);
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    const bool read = size == 0 || gsf_input_read(entry.get(), size_t(size),
                                                  reinterpret_cast<guint8*>(bytes.data()));
    if (!read || complaints.any())
        throw FormatError{QStringLiteral("ein Datenstrom der Verbunddatei ist nicht lesbar")};
    return bytes;
}

GObjectRef<GsfInput> CompoundFile::open(const QStringList& path) const {
    GObjectRef<GsfInput> current(GSF_INPUT(g_object_ref(m_root.get())));
    for (const QString& name : path) {
        const int index =
            isStorage(current.get()) ? childIndex(GSF_INFILE(current.get()), name) : -1;
        if (index < 0)
            return nullptr;
        current.reset(gsf_infile_child_by_index(GSF_INFILE(current.get()), index));
        if (!current)
            return nullptr;
    }
    return current;
}

} // namespace xlsfile
