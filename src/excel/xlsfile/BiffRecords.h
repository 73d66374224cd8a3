#pragma once

#include <QByteArrayView>

namespace xlsfile {

namespace recordType {
constexpr quint16 Formula = 0x0006;
constexpr quint16 Continue = 0x003C;
constexpr quint16 Xf = 0x00E0;
constexpr quint16 Format = 0x041E;
constexpr quint16 String = 0x0207;
constexpr quint16 LabelSst = 0x00FD;
constexpr quint16 Blank = 0x0201;
constexpr quint16 Number = 0x0203;
constexpr quint16 Label = 0x0204;
constexpr quint16 Rk = 0x027E;
constexpr quint16 RString = 0x00D6;
constexpr quint16 MulRk = 0x00BD;
constexpr quint16 MulBlank = 0x00BE;
constexpr quint16 Eof = 0x000A;
constexpr quint16 Name = 0x0018;
constexpr quint16 FilePass = 0x002F;
constexpr quint16 CodePage = 0x0042;
constexpr quint16 WsBool = 0x0081;
constexpr quint16 BoundSheet = 0x0085;
constexpr quint16 CodeName = 0x01BA;
constexpr quint16 BoolErr = 0x0205;
constexpr quint16 Bof = 0x0809;
} // namespace recordType

namespace substreamKind {
constexpr quint16 Globals = 0x0005;
constexpr quint16 Worksheet = 0x0010; // also a dialog sheet
constexpr quint16 Chart = 0x0020;
constexpr quint16 Macro = 0x0040;
} // namespace substreamKind

struct BiffRecord {
    quint16 type = 0;
    QByteArrayView data;
};

// Walks one substream of a BIFF5/BIFF8 stream, from the BOF at `start` to its own EOF. Records
// of embedded substreams (a chart inside a worksheet has its own BOF ... EOF) are skipped.
// Throws FormatError when there is no BOF at `start` or the stream ends before the EOF.
class SubstreamReader {
public:
    SubstreamReader(QByteArrayView stream, qsizetype start);

    quint16 version() const { return m_version; } // 0x0600 BIFF8, 0x0500 BIFF5
    quint16 kind() const { return m_kind; }       // substreamKind::...
    qsizetype pos() const { return m_pos; }       // after the last record read

    // The next record of this substream, false after its EOF.
    bool next(BiffRecord& record);

private:
    BiffRecord read();

    QByteArrayView m_stream;
    qsizetype m_pos;
    quint16 m_version = 0;
    quint16 m_kind = 0;
    int m_depth = 1;
};

} // namespace xlsfile
