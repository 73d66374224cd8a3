#pragma once

#include <QString>

namespace xlsfile {

// What a file is by its bytes, whatever its name says: the workbook formats the engine opens,
// the older and foreign ones that share names end in .xls, and what else a share holds under a
// workbook's name.
enum class FileFormat {
    Unknown,
    Empty,
    Xls,    // Excel 97-2003 (BIFF8 in a compound file)
    Xls5,   // Excel 5.0/95 (BIFF5/7 in a compound file)
    XlsOld, // Excel 2.x to 4.0 (a bare BIFF2-4 stream)
    Xlsx,   // the OOXML package's workbook content type decides these five
    Xlsm,
    Xltx,
    Xltm,
    Xlam,
    Xlsb,
    Ods,
    EncryptedOoxml, // a compound file holding an encrypted or rights-managed package
    Html,           // also Excel's own "Webseite" (.htm saved as .xls)
    XmlSpreadsheet, // Excel 2003's XML Spreadsheet
    Sylk,
    Csv,
    Text,
    Xml,
    Doc,
    Docx,
    Ppt,
    Pptx,
    OpenDocument, // another OpenDocument than a spreadsheet
    Pdf,
    Rtf,
    OtherCompoundFile,
    OtherZip,
};

// A short stable code, as stored ("xls", "xls5", "html", ...).
QString formatCode(FileFormat format);
// The German name for the user ("Excel 97–2003 (.xls)", "HTML-Seite", ...).
QString formatName(FileFormat format);
// The format of a stored code; Unknown for a code of none.
FileFormat formatOfCode(const QString& code);
// Whether the engine opens it: the deep pass gets only these.
bool engineOpens(FileFormat format);

} // namespace xlsfile
