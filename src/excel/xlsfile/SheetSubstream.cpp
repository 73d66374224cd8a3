#include "SheetSubstream.h"

#include "BiffRecords.h"
#include "BiffStrings.h"

namespace xlsfile {

namespace {

constexpr int errorValueBase = 2000; // CVErr(2007) is #DIV/0!, error byte 0x07

struct CellAddress {
    int row;
    int column;
};

CellAddress readAddress(ByteReader& reader) {
    const int row = reader.u16();
    const int column = reader.u16();
    reader.skip(2); // format index
    return {row + 1, column + 1};
}

// A FORMULA record's cached result is no number when its last two bytes are 0xFFFF; then its
// first byte gives the kind (1 logical, 2 error) and its third the value.
void readFormula(QByteArrayView data, QList<CellFact>& cells) {
    ByteReader reader(data);
    const CellAddress at = readAddress(reader);
    const QByteArrayView result = reader.bytes(8);
    if (quint8(result[6]) != 0xFF || quint8(result[7]) != 0xFF)
        return;
    if (result[0] == 1)
        cells.append({at.row, at.column, CellFact::CachedFormulaLogical, result[2] ? 1 : 0});
    else if (result[0] == 2)
        cells.append(
            {at.row, at.column, CellFact::CachedFormulaError, errorValueBase + quint8(result[2])});
}

void readBoolErr(QByteArrayView data, QList<CellFact>& cells) {
    ByteReader reader(data);
    const CellAddress at = readAddress(reader);
    const quint8 value = reader.u8();
    if (reader.u8() & 0x01)
        cells.append({at.row, at.column, CellFact::ErrorConstant, errorValueBase + value});
    else
        cells.append({at.row, at.column, CellFact::LogicalConstant, value ? 1 : 0});
}

} // namespace

SheetSubstream readSheetSubstream(QByteArrayView stream, qsizetype position, int biffVersion,
                                  int codePage) {
    SubstreamReader reader(stream, position);
    SheetSubstream sheet;
    BiffRecord record;
    while (reader.next(record)) {
        switch (record.type) {
        case recordType::Formula:
            readFormula(record.data, sheet.cells);
            break;
        case recordType::BoolErr:
            readBoolErr(record.data, sheet.cells);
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
