#include "SheetSubstream.h"

#include "BiffRecords.h"
#include "BiffStrings.h"
#include "CellArea.h"
#include "ErrorCode.h"
#include "LostFunctionNames.h"

#include <cstring>
#include <optional>

namespace xlsfile {

namespace {

using excel::CellAddress;

// The row, column and XF index every cell record starts with.
CellAddress readAddress(ByteReader& reader, QList<CellXf>& xfs) {
    const int row = reader.u16();
    const int column = reader.u16();
    xfs.append({row + 1, column + 1, reader.u16()});
    return {row + 1, column + 1};
}

// MULRK and MULBLANK: one row, a first column, an XF (and a value) per column.
void readMultiple(QByteArrayView data, qsizetype valueSize, QList<CellXf>& xfs) {
    ByteReader reader(data);
    const int row = reader.u16() + 1;
    int column = reader.u16() + 1;
    while (reader.remaining() >= 2 + valueSize + 2) {
        xfs.append({row, column++, reader.u16()});
        reader.skip(valueSize);
    }
}

double readDouble(QByteArrayView bytes) {
    quint64 bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | quint8(bytes[i]);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The records of one sheet that make up its cell facts.
class CellReader {
public:
    CellReader(SheetSubstream& sheet, const QList<NameFact>& names, int biffVersion, int codePage)
        : m_sheet(sheet), m_names(names), m_biffVersion(biffVersion), m_codePage(codePage) {}

    // A FORMULA record's saved result: a number, or, when its last two bytes are 0xFFFF, by its
    // first byte a string (in the STRING record that follows), a logical, an error or an empty
    // string. A formula Excel recalculates whenever it opens the file (fAlwaysCalc: a volatile
    // function) has no result worth keeping.
    void formula(QByteArrayView data) {
        m_pendingString.reset();
        ByteReader reader(data);
        const CellAddress at = readAddress(reader, m_sheet.cellXfs);
        const QByteArrayView result = reader.bytes(8);
        const bool alwaysCalc = reader.remaining() >= 2 && (reader.u16() & 0x0001);
        QByteArrayView tokens;
        if (reader.remaining() >= 6) {
            reader.skip(4); // chn
            const int size = reader.u16();
            tokens = reader.bytes(std::min<qsizetype>(size, reader.remaining()));
        }
        if (QStringList names = lostFunctionNames(tokens, m_names, m_biffVersion); !names.isEmpty())
            m_sheet.functionNames.append({at.row, at.column, std::move(names)});
        if (alwaysCalc)
            return;
        CellFact fact{at.row, at.column};
        if (quint8(result[6]) != 0xFF || quint8(result[7]) != 0xFF) {
            fact.kind = CellFact::CachedFormulaNumber;
            fact.number = readDouble(result);
            m_sheet.cells.append(fact);
            return;
        }
        switch (result[0]) {
        case 0:
            m_pendingString = at;
            return;
        case 1:
            fact.kind = CellFact::CachedFormulaLogical;
            fact.value = result[2] ? 1 : 0;
            break;
        case 2:
            fact.kind = CellFact::CachedFormulaError;
            fact.value = excel::errorCodeFromByte(quint8(result[2]));
            break;
        case 3:
            fact.kind = CellFact::CachedFormulaText;
            break;
        default:
            return;
        }
        m_sheet.cells.append(fact);
    }

    // The string result of the formula just before; a long one goes on in CONTINUE records.
    void string(QByteArrayView data) {
        if (!m_pendingString)
            return;
        ByteReader reader(data);
        CellFact fact{m_pendingString->row, m_pendingString->column, CellFact::CachedFormulaText};
        m_missingChars = reader.u16();
        m_pendingString.reset();
        fact.text = readChars(reader);
        m_sheet.cells.append(fact);
    }

    void continued(QByteArrayView data) {
        if (m_missingChars == 0 || m_sheet.cells.isEmpty())
            return;
        ByteReader reader(data);
        m_sheet.cells.last().text += readChars(reader);
    }

    // Any other record ends a string that was still going on.
    void other() { m_missingChars = 0; }

    void boolErr(QByteArrayView data) {
        ByteReader reader(data);
        const CellAddress at = readAddress(reader, m_sheet.cellXfs);
        const quint8 value = reader.u8();
        if (reader.u8() & 0x01)
            m_sheet.cells.append(
                {at.row, at.column, CellFact::ErrorConstant, excel::errorCodeFromByte(value)});
        else
            m_sheet.cells.append({at.row, at.column, CellFact::LogicalConstant, value ? 1 : 0});
    }

    void cell(QByteArrayView data) {
        ByteReader reader(data);
        readAddress(reader, m_sheet.cellXfs);
    }

private:
    // As many of the missing characters as this record holds (BIFF8: after a flag byte, bit 0
    // for two bytes a character).
    QString readChars(ByteReader& reader) {
        if (m_biffVersion < 8) {
            const int count = int(std::min<qsizetype>(m_missingChars, reader.remaining()));
            m_missingChars -= count;
            return readBiffChars(reader, count, m_biffVersion, m_codePage);
        }
        if (reader.atEnd())
            return QString();
        const bool wide = reader.u8() & 0x01;
        const int count =
            int(std::min<qsizetype>(m_missingChars, reader.remaining() / (wide ? 2 : 1)));
        m_missingChars -= count;
        const QByteArrayView bytes = reader.bytes(qsizetype(count) * (wide ? 2 : 1));
        if (!wide)
            return QString::fromLatin1(bytes);
        QString text(count, Qt::Uninitialized);
        for (int i = 0; i < count; ++i)
            text[i] = QChar(quint16(quint8(bytes[2 * i]) | quint8(bytes[2 * i + 1]) << 8));
        return text;
    }

    SheetSubstream& m_sheet;
    const QList<NameFact>& m_names;
    const int m_biffVersion;
    const int m_codePage;
    std::optional<CellAddress> m_pendingString;
    int m_missingChars = 0;
};

} // namespace

SheetSubstream readSheetSubstream(QByteArrayView stream, qsizetype position, int biffVersion,
                                  int codePage, const QList<NameFact>& names) {
    SubstreamReader reader(stream, position);
    SheetSubstream sheet;
    CellReader cells(sheet, names, biffVersion, codePage);
    BiffRecord record;
    while (reader.next(record)) {
        if (record.type != recordType::Continue)
            cells.other();
        switch (record.type) {
        case recordType::Formula:
            cells.formula(record.data);
            break;
        case recordType::String:
            cells.string(record.data);
            break;
        case recordType::Continue:
            cells.continued(record.data);
            break;
        case recordType::BoolErr:
            cells.boolErr(record.data);
            break;
        case recordType::Number:
        case recordType::Label:
        case recordType::LabelSst:
        case recordType::Rk:
        case recordType::RString:
        case recordType::Blank:
            cells.cell(record.data);
            break;
        case recordType::MulRk:
            readMultiple(record.data, 4, sheet.cellXfs);
            break;
        case recordType::MulBlank:
            readMultiple(record.data, 0, sheet.cellXfs);
            break;
        case recordType::WsBool:
            sheet.dialog = reader.kind() == substreamKind::Worksheet && !record.data.isEmpty() &&
                           (record.data[0] & 0x10);
            break;
        case recordType::CodeName: {
            ByteReader data(record.data);
            sheet.codeName = readLongBiffString(data, biffVersion, codePage);
            break;
        }
        default:
            break;
        }
    }
    sheet.size = reader.pos() - position;
    return sheet;
}

} // namespace xlsfile
