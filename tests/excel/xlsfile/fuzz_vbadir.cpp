// The VBA project's parts on their own, where the whole-file target rarely reaches: compressed
// containers, the dir stream's records, the PROJECT text and LibIds.
#include "ByteReader.h"
#include "CodePage.h"
#include "LibId.h"
#include "OvbaDecompress.h"
#include "ProjectStream.h"
#include "VbaDir.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace xlsfile;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        parseVbaDir(decompressOvba(bytes, 1 << 22));
    } catch (const FormatError&) {
    }
    try {
        parseVbaDir(bytes);
    } catch (const FormatError&) {
    }
    const QString text = decodeCodePage(bytes, 1252);
    moduleTypesFromProjectStream(text);
    parseLibId(text);
    return 0;
}
