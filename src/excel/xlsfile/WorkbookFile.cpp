#include "WorkbookFile.h"

#include "ByteReader.h"
#include "OoxmlFacts.h"
#include "ZipPackage.h"

namespace xlsfile {

namespace {

const QByteArray kOdsMimeType = "application/vnd.oasis.opendocument.spreadsheet";

WorkbookFormat zipFormat(const QByteArray& bytes) {
    try {
        ZipPackage package(bytes);
        if (package.hasPart(QStringLiteral("mimetype"))) {
            if (package.readPart(QStringLiteral("mimetype"))->trimmed() == kOdsMimeType)
                return WorkbookFormat::Ods;
            throw XlsFileError::notWorkbook();
        }
        if (package.hasPart(QStringLiteral("xl/workbook.bin")))
            return WorkbookFormat::Xlsb;
        return WorkbookFormat::Ooxml;
    } catch (const FormatError& error) {
        throw XlsFileError::damaged(error.detail);
    }
}

} // namespace

WorkbookFile readWorkbookFile(const QByteArray& bytes) {
    if (!bytes.startsWith("PK\x03\x04"))
        return {WorkbookFormat::Xls, readXlsFacts(bytes)};
    const WorkbookFormat format = zipFormat(bytes);
    if (format == WorkbookFormat::Ooxml)
        return {format, readOoxmlFacts(bytes)};
    return {format, std::nullopt};
}

} // namespace xlsfile
