#pragma once

#include "FileFormat.h"

#include <QByteArrayView>

namespace xlsfile {

// The format of bytes that are neither a compound file nor a zip package, by their beginning:
// Excel 2.x-4.0's bare BIFF, the texts that spreadsheets are exported as and often named .xls
// (HTML, Excel 2003's XML Spreadsheet, SYLK, CSV), other texts and documents. Never throws.
FileFormat looseFormat(QByteArrayView bytes);

} // namespace xlsfile
