#pragma once

#include <QByteArrayView>
#include <QString>

namespace xlsfile {

// Bytes that do not have the shape their format promises. Carries a short German detail; the
// caller turns it into the message for the user.
struct FormatError {
    QString detail;
};

// Little-endian reads over a byte range; every read is bounds-checked and throws FormatError
// instead of reading past the end.
class ByteReader {
public:
    explicit ByteReader(QByteArrayView bytes) : m_bytes(bytes) {}

    qsizetype pos() const { return m_pos; }
    qsizetype remaining() const { return m_bytes.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_bytes.size(); }

    quint8 u8() {
        need(1);
        return quint8(m_bytes[m_pos++]);
    }
    quint16 u16() {
        need(2);
        const quint16 value = quint16(quint8(m_bytes[m_pos]) | quint8(m_bytes[m_pos + 1]) << 8);
        m_pos += 2;
        return value;
    }
    quint32 u32() {
        const quint32 low = u16();
        return low | quint32(u16()) << 16;
    }
    QByteArrayView bytes(qsizetype count) {
        need(count);
        const QByteArrayView part = m_bytes.sliced(m_pos, count);
        m_pos += count;
        return part;
    }
    void skip(qsizetype count) {
        need(count);
        m_pos += count;
    }

private:
    void need(qsizetype count) const {
        if (count < 0 || count > remaining())
            throw FormatError{QStringLiteral("Daten enden vorzeitig")};
    }

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

} // namespace xlsfile
