#include "WorkbookGlobals.h"

#include "BiffRecords.h"
#include "BiffStrings.h"

#include <array>
#include <QMap>

namespace xlsfile {

namespace {

// Excel keeps a built-in name as one character: its number in this table.
const std::array<const char*, 14> builtinNames = {
    "Consolidate_Area", "Auto_Open",       "Auto_Close",   "Extract",        "Database",
    "Criteria",         "Print_Area",      "Print_Titles", "Recorder",       "Data_Form",
    "Auto_Activate",    "Auto_Deactivate", "Sheet_Title",  "_FilterDatabase"};

QString builtinName(const QString& stored) {
    if (stored.isEmpty() || stored[0].unicode() >= builtinNames.size())
        return stored;
    return QString::fromLatin1(builtinNames[stored[0].unicode()]) + stored.mid(1);
}

// Excel's XlMacroType from the flags fFunc (0x02), fOB (0x04, a VBA procedure) and fProc (0x08).
int macroType(quint16 flags) {
    if (!(flags & 0x0E))
        return -4142;
    if (flags & 0x04)
        return 3;
    return (flags & 0x02) ? 1 : 2;
}

SheetKind sheetKind(quint8 type) {
    switch (type) {
    case 1:
        return SheetKind::Macro;
    case 2:
        return SheetKind::Chart;
    case 6:
        return SheetKind::VBModule;
    default:
        return SheetKind::Worksheet;
    }
}

BoundSheet readBoundSheet(QByteArrayView data, int biffVersion, int codePage) {
    ByteReader reader(data);
    BoundSheet sheet;
    sheet.position = reader.u32();
    const int state = reader.u8() & 0x03;
    sheet.fact.visibility = state == 3 ? 1 : state; // 3 is undefined; Excel hides such a sheet
    sheet.fact.kind = sheetKind(reader.u8());
    sheet.fact.name = readShortBiffString(reader, biffVersion, codePage);
    return sheet;
}

NameFact readName(QByteArrayView data, int biffVersion, int codePage) {
    ByteReader reader(data);
    const quint16 flags = reader.u16();
    reader.skip(1); // keyboard shortcut
    const int length = reader.u8();
    NameFact name;
    name.hasFormula = reader.u16() != 0;
    reader.skip(2); // reserved
    name.sheetScope = reader.u16();
    reader.skip(4); // menu, description, help and status text sizes
    name.hidden = flags & 0x01;
    name.builtin = flags & 0x20;
    name.macroType = macroType(flags);
    const QString stored = readBiffChars(reader, length, biffVersion, codePage);
    name.name = name.builtin ? builtinName(stored) : stored;
    return name;
}

// FORMAT: the format's index and its code.
void readFormat(QByteArrayView data, int biffVersion, int codePage, QMap<int, QString>& formats) {
    ByteReader reader(data);
    const int index = reader.u16();
    formats.insert(index, biffVersion < 8 ? readShortBiffString(reader, biffVersion, codePage)
                                          : readLongBiffString(reader, biffVersion, codePage));
}

} // namespace

WorkbookGlobals readWorkbookGlobals(QByteArrayView stream) {
    SubstreamReader reader(stream, 0);
    if (reader.kind() != substreamKind::Globals)
        throw FormatError{
            QStringLiteral("der Datenstrom beginnt nicht mit den Arbeitsmappendaten")};
    WorkbookGlobals globals;
    globals.biffVersion = reader.version() == 0x0500 ? 5 : 8;
    BiffRecord record;
    while (reader.next(record)) {
        switch (record.type) {
        case recordType::FilePass:
            globals.encrypted = true;
            return globals;
        case recordType::CodePage:
            globals.codePage = ByteReader(record.data).u16();
            break;
        case recordType::BoundSheet:
            globals.sheets.append(
                readBoundSheet(record.data, globals.biffVersion, globals.codePage));
            break;
        case recordType::Name:
            globals.names.append(readName(record.data, globals.biffVersion, globals.codePage));
            break;
        case recordType::Format:
            readFormat(record.data, globals.biffVersion, globals.codePage, globals.formats);
            break;
        case recordType::Xf: {
            ByteReader data(record.data);
            data.skip(2); // font
            globals.xfFormatIndexes.append(data.u16());
            break;
        }
        case recordType::CodeName: {
            ByteReader data(record.data);
            globals.codeName = readLongBiffString(data, globals.biffVersion, globals.codePage);
            break;
        }
        default:
            break;
        }
    }
    for (const NameFact& name : std::as_const(globals.names)) {
        if (name.sheetScope > globals.sheets.size())
            throw FormatError{QStringLiteral("ein Name gehört zu einem Blatt, das es nicht gibt")};
    }
    return globals;
}

} // namespace xlsfile
