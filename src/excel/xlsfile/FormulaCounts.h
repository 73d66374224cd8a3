#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace xlsfile {

// Formula cells of a sheet part, counted without reading the cells.

// SpreadsheetML (.xlsx, .xlsm): the f elements of c elements, whatever their prefix (the
// formulas of the extensions, x14 validations and conditional formats, are no cell's); an array
// formula or data table counts every cell of its block, as in an .xls. A scan of the tags, not
// an XML reader: a sheet of a million cells is counted in milliseconds. Throws FormatError when
// a tag is cut off.
int countSheetXmlFormulas(QByteArrayView xml);

// A binary sheet (.xlsb): its BrtFmlaString, BrtFmlaNum, BrtFmlaBool and BrtFmlaError records.
// Throws FormatError when a record is cut off.
int countSheetBinFormulas(QByteArrayView part);

// An OpenDocument spreadsheet's content.xml: sheets, formula cells, and links to other files
// (linked sheets and ranges, DDE links). Throws FormatError for XML that is not well-formed.
struct OpenDocumentCounts {
    int sheets = 0;
    int formulas = 0;
    int externalLinks = 0;
};
OpenDocumentCounts countOpenDocumentContent(const QByteArray& xml);

} // namespace xlsfile
