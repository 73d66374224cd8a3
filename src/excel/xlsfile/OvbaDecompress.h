#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace xlsfile {

// Decompresses a VBA CompressedContainer (signature byte 1, then chunks of at most 4096 bytes
// each, compressed or raw). Throws FormatError on a malformed container or when the result would
// exceed `limit` bytes (a hostile container can expand a thousandfold).
QByteArray decompressOvba(QByteArrayView container, qsizetype limit);

} // namespace xlsfile
