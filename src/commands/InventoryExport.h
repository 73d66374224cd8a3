#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class ReportList;
struct ReportLists;

// One workbook's inventory as the command line prints it and the window exports it: the file,
// why it failed (empty when it did not), the protocol's lines and the seven lists.
struct Inventory {
    QString file;
    QString error;
    QStringList protocol;
    const ReportLists& lists;
};

// The names the exports give the lists, in tab order: their descriptions' export keys ("names",
// "vba", "controls", "shapes", "charts", "formulas", "validations").
const QStringList& exportedListNames();
// The lists under those names.
std::vector<std::pair<QString, const ReportList*>> exportedLists(const ReportLists& lists);

// {"file", ["error",] "protocol": [lines], "lists": {name: {"columns": [captions], "rows":
// [[cells]]}}}, one row a line, each line indented by indent more spaces; no final line feed.
QByteArray inventoryJson(const Inventory& inventory, int indent = 0);

// How CSV is written: RFC 4180 (comma, UTF-8 without byte order mark), or what a German Excel
// opens with a double click (semicolon, UTF-8 with byte order mark).
enum class CsvDialect { Rfc4180, GermanExcel };

// The list with its captions as header: CR LF line ends, a field with the separator, a double
// quote, CR or LF is quoted and its double quotes doubled.
QByteArray csvText(const ReportList& list, CsvDialect dialect = CsvDialect::Rfc4180);

// The protocol's lines, each ended by a line feed.
QByteArray protocolText(const QStringList& lines);

// Writes <base>.<list>.csv for each list, <base>.protokoll.txt and, when the inventory failed,
// <base>.fehler.txt into folder (made when missing); files of an earlier export are replaced,
// and its error file goes when this inventory did not fail.
// Refuses to replace any of keep (the inspected workbooks). False and *failure (German) when a
// file could not be written.
bool writeCsvFiles(const Inventory& inventory, const QString& folder, const QString& base,
                   const QStringList& keep, QString* failure,
                   CsvDialect dialect = CsvDialect::Rfc4180);

// The names writeCsvFiles gives its files, without folder.
QStringList csvFileNames(const QString& base, bool withError);

// Writes an export file whole, replacing it; refuses to replace any of keep. False and *failure
// (German) when refused or failed.
bool writeExportFile(const QString& path, const QByteArray& bytes, const QStringList& keep,
                     QString* failure);

// Writes the JSON of one inventory to a file, replacing it. Refuses to replace any of keep.
bool writeJsonFile(const Inventory& inventory, const QString& path, const QStringList& keep,
                   QString* failure);
