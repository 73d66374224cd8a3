#include "WorkbookFile.h"

#include "ByteReader.h"
#include "OdsFacts.h"
#include "OoxmlFacts.h"
#include "ZipPackage.h"

namespace xlsfile {

namespace {

const QByteArray kOdsMimeType = "application/vnd.oasis.opendocument.spreadsheet";

// A zip package: .ods (with its Basic modules), .xlsb, or OOXML read by its own reader.
WorkbookFile zipWorkbook(const QByteArray& bytes) {
    try {
        ZipPackage package(bytes);
        if (package.hasPart(QStringLiteral("mimetype"))) {
            if (package.readPart(QStringLiteral("mimetype"))->trimmed() == kOdsMimeType)
                return {WorkbookFormat::Ods, readOdsFacts(package)};
            throw XlsFileError::notWorkbook();
        }
        if (package.hasPart(QStringLiteral("xl/workbook.bin")))
            return {WorkbookFormat::Xlsb, std::nullopt};
    } catch (const FormatError& error) {
        throw XlsFileError::damaged(error.detail);
    }
    return {WorkbookFormat::Ooxml, readOoxmlFacts(bytes)};
}

} // namespace

WorkbookFile readWorkbookFile(const QByteArray& bytes) {
    if (!bytes.startsWith("PK\x03\x04"))
        return {WorkbookFormat::Xls, readXlsFacts(bytes)};
    return zipWorkbook(bytes);
}

} // namespace xlsfile
