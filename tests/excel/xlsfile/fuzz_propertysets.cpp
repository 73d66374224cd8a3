// A compound file's property set stream (\005SummaryInformation and its kin), as it is.
#include "ByteReader.h"
#include "PropertySets.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    xlsfile::DocumentProperties properties;
    try {
        xlsfile::readPropertySet(
            QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), properties);
    } catch (const xlsfile::FormatError&) {
    }
    return 0;
}
