// The quick pass's counters over the bytes of one part: a BIFF workbook stream (records, and its
// FILEPASS's password verifier), a SpreadsheetML sheet's tags, a binary sheet's records, an
// OpenDocument content.xml, and the package property parts. The first byte chooses.
#include "BiffCounts.h"
#include "ByteReader.h"
#include "FormulaCounts.h"
#include "PackageEncryption.h"
#include "PackageProperties.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    xlsfile::DocumentProperties properties;
    try {
        switch (data[0] % 6) {
        case 0:
            xlsfile::countBiffRecords(bytes);
            xlsfile::workbookStreamEncryption(bytes);
            break;
        case 1:
            xlsfile::countSheetXmlFormulas(bytes);
            break;
        case 2:
            xlsfile::countSheetBinFormulas(bytes);
            break;
        case 3:
            xlsfile::countOpenDocumentContent(bytes);
            break;
        case 4:
            xlsfile::readCoreProperties(bytes, properties);
            xlsfile::readExtendedProperties(bytes, properties);
            break;
        default:
            xlsfile::readOpenDocumentMeta(bytes, properties);
            break;
        }
    } catch (const xlsfile::FormatError&) {
    }
    return 0;
}
