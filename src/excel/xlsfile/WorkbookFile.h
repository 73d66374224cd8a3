#pragma once

#include "XlsFacts.h"

#include <optional>
#include <QByteArray>

namespace xlsfile {

// The kinds of workbook file the engine opens, told apart by their bytes, not their names.
enum class WorkbookFormat {
    Xls,   // Excel 97-2003 (and 5.0/95): a compound file
    Ooxml, // Excel 2007 and later, .xlsx and .xlsm: a zip package with xl/workbook.xml
    Xlsb,  // Excel's binary 2007 format: a zip package with xl/workbook.bin
    Ods,   // OpenDocument spreadsheet: a zip package with its mimetype
};

struct WorkbookFile {
    WorkbookFormat format;
    // What LibreOffice loses, read from the file: for .ods only its Basic modules; none for
    // .xlsb, which is not read here.
    std::optional<XlsFacts> facts;
};

// Throws XlsFileError (German) for bytes that are no workbook of these kinds, or a damaged one.
WorkbookFile readWorkbookFile(const QByteArray& bytes);

} // namespace xlsfile
