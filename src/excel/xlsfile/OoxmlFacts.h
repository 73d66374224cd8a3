#pragma once

#include "XlsFacts.h"

#include <QByteArray>

namespace xlsfile {

// The facts of an Excel 2007 and later workbook (.xlsx, .xlsm: an OOXML zip package), read from
// its parts as the .xls reader reads them from the records: sheet kinds, visibility and code
// names (workbook.xml, the sheets' sheetPr), defined names with scope and macro flags, the saved
// formula results and logical and error constants (cells' t and v), each cell's style index and
// the style's number format code (styles.xml), and the VBA project of xl/vbaProject.bin.
// Cells beyond Excel 97's grid (IV65536) are kept with their numbers. Throws XlsFileError
// (damaged, with the reason) for a package that is not such a workbook.
XlsFacts readOoxmlFacts(const QByteArray& bytes);

} // namespace xlsfile
