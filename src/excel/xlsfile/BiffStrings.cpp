#include "BiffStrings.h"

#include "CodePage.h"

namespace xlsfile {

QString readBiffChars(ByteReader& reader, int count, int biffVersion, int codePage) {
    if (biffVersion < 8)
        return decodeCodePage(reader.bytes(count), codePage);
    const bool wide = reader.u8() & 0x01;
    if (!wide)
        return QString::fromLatin1(reader.bytes(count));
    const QByteArrayView bytes = reader.bytes(qsizetype(count) * 2);
    QString text(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        text[i] = QChar(quint16(quint8(bytes[2 * i]) | quint8(bytes[2 * i + 1]) << 8));
    return text;
}

QString readShortBiffString(ByteReader& reader, int biffVersion, int codePage) {
    const int count = reader.u8();
    return readBiffChars(reader, count, biffVersion, codePage);
}

QString readLongBiffString(ByteReader& reader, int biffVersion, int codePage) {
    const int count = reader.u16();
    return readBiffChars(reader, count, biffVersion, codePage);
}

} // namespace xlsfile
