#include "FileFormat.h"

#include <array>

namespace xlsfile {

namespace {

struct FormatEntry {
    FileFormat format;
    const char* code;
    const char* name; // UTF-8
    bool engine;
};

constexpr std::array<FormatEntry, 28> kFormats = {{
    {FileFormat::Unknown, "unknown", "unbekanntes Format", false},
    {FileFormat::Empty, "empty", "leere Datei", false},
    {FileFormat::Xls, "xls", "Excel 97–2003 (.xls)", true},
    {FileFormat::Xls5, "xls5", "Excel 5.0/95 (.xls)", true},
    {FileFormat::XlsOld, "xls2-4", "Excel 2.x–4.0 (nicht lesbar)", false},
    {FileFormat::Xlsx, "xlsx", "Excel-Arbeitsmappe (.xlsx)", true},
    {FileFormat::Xlsm, "xlsm", "Excel-Arbeitsmappe mit Makros (.xlsm)", true},
    {FileFormat::Xltx, "xltx", "Excel-Vorlage (.xltx)", true},
    {FileFormat::Xltm, "xltm", "Excel-Vorlage mit Makros (.xltm)", true},
    {FileFormat::Xlam, "xlam", "Excel-Add-In (.xlam)", true},
    {FileFormat::Xlsb, "xlsb", "Excel-Binärarbeitsmappe (.xlsb)", true},
    {FileFormat::Ods, "ods", "OpenDocument-Tabelle (.ods)", true},
    {FileFormat::EncryptedOoxml, "ooxml-encrypted", "verschlüsselte Excel-Arbeitsmappe (.xlsx)",
     false},
    {FileFormat::Html, "html", "HTML-Seite", false},
    {FileFormat::XmlSpreadsheet, "xml-2003", "XML-Tabelle 2003", false},
    {FileFormat::Sylk, "sylk", "SYLK-Text", false},
    {FileFormat::Csv, "csv", "CSV-Text", false},
    {FileFormat::Text, "text", "Text", false},
    {FileFormat::Xml, "xml", "XML-Datei", false},
    {FileFormat::Doc, "doc", "Word-Dokument (.doc)", false},
    {FileFormat::Docx, "docx", "Word-Dokument (.docx)", false},
    {FileFormat::Ppt, "ppt", "PowerPoint-Präsentation (.ppt)", false},
    {FileFormat::Pptx, "pptx", "PowerPoint-Präsentation (.pptx)", false},
    {FileFormat::OpenDocument, "opendocument", "OpenDocument (keine Tabelle)", false},
    {FileFormat::Pdf, "pdf", "PDF-Dokument", false},
    {FileFormat::Rtf, "rtf", "RTF-Dokument", false},
    {FileFormat::OtherCompoundFile, "ole", "OLE-Verbunddatei", false},
    {FileFormat::OtherZip, "zip", "ZIP-Archiv", false},
}};

const FormatEntry& entryOf(FileFormat format) {
    for (const FormatEntry& entry : kFormats) {
        if (entry.format == format)
            return entry;
    }
    return kFormats.front();
}

} // namespace

QString formatCode(FileFormat format) {
    return QString::fromLatin1(entryOf(format).code);
}

QString formatName(FileFormat format) {
    return QString::fromUtf8(entryOf(format).name);
}

FileFormat formatOfCode(const QString& code) {
    for (const FormatEntry& entry : kFormats) {
        if (code == QLatin1String(entry.code))
            return entry.format;
    }
    return FileFormat::Unknown;
}

bool engineOpens(FileFormat format) {
    return entryOf(format).engine;
}

} // namespace xlsfile
