#include "VbaDir.h"

#include "ByteReader.h"
#include "CodePage.h"
#include "LibId.h"

namespace xlsfile {

namespace {

// Record ids of the dir stream. Each record is id (2 bytes), size (4 bytes), data; the one
// exception is PROJECTVERSION, whose size field says 4 but 6 bytes follow.
namespace dirRecord {
constexpr quint16 CodePage = 0x0003;
constexpr quint16 Version = 0x0009;
constexpr quint16 ReferenceRegistered = 0x000D;
constexpr quint16 ReferenceProject = 0x000E;
constexpr quint16 Terminator = 0x0010;
constexpr quint16 ReferenceName = 0x0016;
constexpr quint16 ModuleName = 0x0019;
constexpr quint16 ModuleStreamName = 0x001A;
constexpr quint16 ModuleProcedural = 0x0021;
constexpr quint16 ModuleNonProcedural = 0x0022;
constexpr quint16 ReferenceControl = 0x002F;
constexpr quint16 ReferenceControlExtended = 0x0030;
constexpr quint16 ModuleOffset = 0x0031;
constexpr quint16 ModuleStreamNameUnicode = 0x0032;
constexpr quint16 ReferenceOriginal = 0x0033;
constexpr quint16 ReferenceNameUnicode = 0x003E;
constexpr quint16 ModuleNameUnicode = 0x0047;
} // namespace dirRecord

QString utf16(QByteArrayView bytes) {
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(quint16(quint8(bytes[2 * i]) | quint8(bytes[2 * i + 1]) << 8));
    return text;
}

// A LibId inside a reference record: 4-byte size, then the text.
QString readLibId(ByteReader& reader, int codePage) {
    const quint32 size = reader.u32();
    return decodeCodePage(reader.bytes(qsizetype(size)), codePage);
}

ReferenceFact typeLibReference(const QString& name, const QString& libId) {
    const LibId parsed = parseLibId(libId);
    return {name, parsed.guid, parsed.major, parsed.minor};
}

ReferenceFact projectReference(const QString& name, QByteArrayView data, int codePage) {
    ByteReader reader(data);
    readLibId(reader, codePage); // absolute path
    readLibId(reader, codePage); // relative path
    const int major = int(reader.u32());
    const int minor = reader.u16();
    return {name, QString(), major, minor};
}

} // namespace

VbaDir parseVbaDir(QByteArrayView decompressed) {
    VbaDir dir;
    ByteReader reader(decompressed);
    QString referenceName;
    bool afterOriginal = false; // REFERENCEORIGINAL and its REFERENCECONTROL are one reference
    while (!reader.atEnd()) {
        const quint16 id = reader.u16();
        const quint32 size = reader.u32();
        if (id == dirRecord::Terminator)
            break;
        const QByteArrayView data = reader.bytes(id == dirRecord::Version ? 6 : qsizetype(size));
        const bool original = id == dirRecord::ReferenceOriginal;
        switch (id) {
        case dirRecord::CodePage:
            dir.codePage = ByteReader(data).u16();
            break;
        case dirRecord::ReferenceName:
            referenceName = decodeCodePage(data, dir.codePage);
            break;
        case dirRecord::ReferenceNameUnicode:
            referenceName = utf16(data);
            break;
        case dirRecord::ReferenceRegistered:
        case dirRecord::ReferenceOriginal: {
            ByteReader record(data);
            const QString libId = id == dirRecord::ReferenceOriginal
                                      ? decodeCodePage(data, dir.codePage)
                                      : readLibId(record, dir.codePage);
            dir.references.append(typeLibReference(referenceName, libId));
            referenceName.clear();
            break;
        }
        case dirRecord::ReferenceControl:
            if (!afterOriginal) {
                ByteReader record(data);
                dir.references.append(
                    typeLibReference(referenceName, readLibId(record, dir.codePage)));
            }
            referenceName.clear();
            break;
        case dirRecord::ReferenceControlExtended:
            referenceName.clear(); // the control's own extended name, already read
            break;
        case dirRecord::ReferenceProject:
            dir.references.append(projectReference(referenceName, data, dir.codePage));
            referenceName.clear();
            break;
        case dirRecord::ModuleName:
            dir.modules.append({decodeCodePage(data, dir.codePage), QString(), 0, false});
            break;
        case dirRecord::ModuleNameUnicode:
            if (!dir.modules.isEmpty())
                dir.modules.last().name = utf16(data);
            break;
        case dirRecord::ModuleStreamName:
            if (!dir.modules.isEmpty())
                dir.modules.last().streamName = decodeCodePage(data, dir.codePage);
            break;
        case dirRecord::ModuleStreamNameUnicode:
            if (!dir.modules.isEmpty())
                dir.modules.last().streamName = utf16(data);
            break;
        case dirRecord::ModuleOffset:
            if (!dir.modules.isEmpty())
                dir.modules.last().sourceOffset = ByteReader(data).u32();
            break;
        case dirRecord::ModuleProcedural:
        case dirRecord::ModuleNonProcedural:
            if (!dir.modules.isEmpty())
                dir.modules.last().procedural = id == dirRecord::ModuleProcedural;
            break;
        default:
            break;
        }
        afterOriginal = original;
    }
    return dir;
}

} // namespace xlsfile
