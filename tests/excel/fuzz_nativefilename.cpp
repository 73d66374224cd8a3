// Any bytes as a file name: decoded and encoded again they are the same bytes.
#include "NativeFileName.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (excel::encodeFileName(excel::decodeFileName(bytes)) != bytes)
        std::abort();
    return 0;
}
