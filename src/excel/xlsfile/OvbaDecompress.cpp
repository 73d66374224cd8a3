#include "OvbaDecompress.h"

#include "ByteReader.h"

namespace xlsfile {

namespace {

constexpr qsizetype chunkSize = 4096;

[[noreturn]] void malformed() {
    throw FormatError{QStringLiteral("komprimierte VBA-Daten sind fehlerhaft")};
}

// A copy token packs offset and length; the split moves with the position in the chunk so that
// the offset field is just wide enough to reach back to the chunk's start.
void copyToken(quint16 token, qsizetype chunkStart, QByteArray& out) {
    const qsizetype difference = out.size() - chunkStart;
    int bitCount = 4;
    while ((qsizetype(1) << bitCount) < difference)
        ++bitCount;
    const quint16 lengthMask = 0xFFFF >> bitCount;
    const qsizetype length = (token & lengthMask) + 3;
    const qsizetype offset = (token >> (16 - bitCount)) + 1;
    if (offset > difference || difference + length > chunkSize)
        malformed();
    const qsizetype source = out.size() - offset;
    for (qsizetype i = 0; i < length; ++i) // overlapping copies repeat the bytes just written
        out.append(out[source + i]);
}

void decompressChunk(ByteReader& reader, qsizetype compressedEnd, QByteArray& out) {
    const qsizetype chunkStart = out.size();
    while (reader.pos() < compressedEnd) {
        const quint8 flags = reader.u8();
        for (int bit = 0; bit < 8 && reader.pos() < compressedEnd; ++bit) {
            if (flags & (1 << bit)) {
                if (compressedEnd - reader.pos() < 2)
                    malformed();
                copyToken(reader.u16(), chunkStart, out);
            } else {
                if (out.size() - chunkStart >= chunkSize)
                    malformed();
                out.append(char(reader.u8()));
            }
        }
    }
}

} // namespace

QByteArray decompressOvba(QByteArrayView container, qsizetype limit) {
    ByteReader reader(container);
    if (reader.atEnd() || reader.u8() != 0x01)
        malformed();
    QByteArray out;
    while (!reader.atEnd()) {
        if (out.size() + chunkSize > limit)
            throw FormatError{QStringLiteral("VBA-Daten sind unplausibel groß")};
        const quint16 header = reader.u16();
        if ((header >> 12 & 0x07) != 0x03)
            malformed();
        const qsizetype size = (header & 0x0FFF) + 3; // header included
        const qsizetype end = qMin(reader.pos() - 2 + size, container.size());
        if (header & 0x8000)
            decompressChunk(reader, end, out);
        else
            out.append(reader.bytes(chunkSize));
    }
    return out;
}

} // namespace xlsfile
