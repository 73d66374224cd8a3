#include "BiffRecords.h"

#include "ByteReader.h"

namespace xlsfile {

SubstreamReader::SubstreamReader(QByteArrayView stream, qsizetype start)
    : m_stream(stream), m_pos(start) {
    if (start < 0 || start > stream.size())
        throw FormatError{QStringLiteral("ein Blatt liegt außerhalb des Datenstroms")};
    const BiffRecord bof = read();
    if (bof.type != recordType::Bof)
        throw FormatError{QStringLiteral("ein Blatt beginnt nicht mit einem BOF-Datensatz")};
    ByteReader reader(bof.data);
    m_version = reader.u16();
    m_kind = reader.u16();
}

bool SubstreamReader::next(BiffRecord& record) {
    while (m_depth > 0) {
        record = read();
        if (record.type == recordType::Bof) {
            ++m_depth;
        } else if (record.type == recordType::Eof) {
            --m_depth;
        } else if (m_depth == 1) {
            return true;
        }
    }
    return false;
}

BiffRecord SubstreamReader::read() {
    ByteReader reader(m_stream.sliced(m_pos));
    if (reader.remaining() < 4)
        throw FormatError{QStringLiteral("der Datenstrom endet vor dem Ende eines Blatts")};
    BiffRecord record;
    record.type = reader.u16();
    const quint16 size = reader.u16();
    if (size > reader.remaining())
        throw FormatError{QStringLiteral("der Datenstrom endet mitten in einem Datensatz")};
    record.data = reader.bytes(size);
    m_pos += 4 + size;
    return record;
}

} // namespace xlsfile
