#pragma once

#include "ByteReader.h"

namespace xlsfile {

// The string forms of BIFF records. BIFF8 strings carry a flag byte (bit 0: two bytes a
// character, else one byte holding the low byte of UTF-16); BIFF5 strings are bytes in the
// workbook's code page.

// `count` characters after the flag byte (BIFF8) or `count` bytes (BIFF5).
QString readBiffChars(ByteReader& reader, int count, int biffVersion, int codePage);

// A string with an 8-bit character count in front (BOUNDSHEET name).
QString readShortBiffString(ByteReader& reader, int biffVersion, int codePage);

// A string with a 16-bit character count in front (CODENAME).
QString readLongBiffString(ByteReader& reader, int biffVersion, int codePage);

} // namespace xlsfile
