#include "BiffRecords.h"
#include "ByteReader.h"
#include "CompoundFile.h"
#include "FormatCodes.h"
#include "SheetSubstream.h"
#include "VbaProject.h"
#include "WorkbookGlobals.h"
#include "XlsFacts.h"

#include <map>
#include <QFile>
#include <QFileInfo>

namespace xlsfile {

namespace {

const QByteArray compoundSignature = QByteArray::fromHex("d0cf11e0a1b11ae1");

bool isOldBiffBof(quint16 type) {
    return type == 0x0009 || type == 0x0209 || type == 0x0409; // BIFF2, BIFF3, BIFF4
}

quint16 firstRecordType(QByteArrayView bytes) {
    return bytes.size() < 2 ? 0 : quint16(quint8(bytes[0]) | quint8(bytes[1]) << 8);
}

// Excel 2.x to 4.0 wrote plain BIFF streams; later Excel a compound file.
void checkFileKind(const QByteArray& bytes) {
    if (bytes.isEmpty())
        throw XlsFileError::emptyFile();
    if (bytes.startsWith(compoundSignature))
        return;
    if (bytes.startsWith("PK\x03\x04"))
        throw XlsFileError::zipFile();
    if (isOldBiffBof(firstRecordType(bytes)))
        throw XlsFileError::oldFormat();
    throw XlsFileError::notWorkbook();
}

QByteArray workbookStream(CompoundFile& file) {
    for (const char* name : {"Workbook", "Book"}) {
        if (std::optional<QByteArray> stream = file.readStream({QString::fromLatin1(name)}))
            return *stream;
    }
    if (file.hasStream({QStringLiteral("EncryptedPackage")})) // a password-protected .xlsx
        throw XlsFileError::encrypted();
    throw XlsFileError::notWorkbook();
}

void checkFirstRecord(QByteArrayView stream) {
    const quint16 type = firstRecordType(stream);
    if (isOldBiffBof(type))
        throw XlsFileError::oldFormat();
    if (type != recordType::Bof)
        throw XlsFileError::notWorkbook();
}

// Sheet substreams never overlap in a sound file; overlapping ones (many sheets at one position)
// would make the walk quadratic. Each walk is checked against the ones before.
class SubstreamRanges {
public:
    void add(qsizetype start, qsizetype end) {
        const auto next = m_ranges.lower_bound(start);
        if ((next != m_ranges.end() && next->first < end) ||
            (next != m_ranges.begin() && std::prev(next)->second > start))
            throw FormatError{QStringLiteral("Blätter überlappen einander")};
        m_ranges.emplace(start, end);
    }

private:
    std::map<qsizetype, qsizetype> m_ranges;
};

SheetFact sheetFact(QByteArrayView stream, const BoundSheet& sheet, const WorkbookGlobals& globals,
                    SubstreamRanges& walked) {
    SheetSubstream substream = readSheetSubstream(stream, sheet.position, globals.biffVersion,
                                                  globals.codePage, globals.names);
    walked.add(sheet.position, sheet.position + substream.size);
    SheetFact fact = sheet.fact;
    if (fact.kind == SheetKind::Worksheet && substream.dialog)
        fact.kind = SheetKind::Dialog;
    fact.codeName = substream.codeName;
    fact.cells = std::move(substream.cells);
    fact.cellXfs = std::move(substream.cellXfs);
    fact.functionNames = std::move(substream.functionNames);
    return fact;
}

void readVba(CompoundFile& file, XlsFacts& facts) {
    facts.hasVbaProject = file.hasStorage({vbaStorage});
    if (!facts.hasVbaProject)
        return;
    readVbaInto(facts, [&](const QStringList& documentCodeNames) {
        return readVbaProject(file, documentCodeNames);
    });
}

} // namespace

XlsFacts readXlsFacts(const QByteArray& bytes) {
    checkFileKind(bytes);
    try {
        CompoundFile file(bytes);
        const QByteArray stream = workbookStream(file);
        checkFirstRecord(stream);
        const WorkbookGlobals globals = readWorkbookGlobals(stream);
        if (globals.encrypted)
            throw XlsFileError::encrypted();
        XlsFacts facts;
        facts.biffVersion = globals.biffVersion;
        facts.workbookCodeName = globals.codeName;
        facts.names = globals.names;
        facts.xfFormats = xfFormatCodes(globals.xfFormatIndexes, globals.formats);
        SubstreamRanges walked;
        for (const BoundSheet& sheet : globals.sheets)
            facts.sheets.append(sheetFact(stream, sheet, globals, walked));
        readVba(file, facts);
        return facts;
    } catch (const FormatError& error) {
        throw XlsFileError::damaged(error.detail);
    }
}

XlsFacts readXlsFactsFromFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        throw XlsFileError::fileNotFound(path);
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        throw XlsFileError::fileUnreadable(path);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw XlsFileError::fileUnreadable(path);
    file.close();
    return readXlsFacts(bytes);
}

} // namespace xlsfile
