/*
 * Turns an inventory into JSON and CSV bytes assembled by hand and writes them as files, refusing
 * any path that resolves to one of the inspected workbooks. Lists are reached through
 * exportedLists, which pairs each description's export key with its table in listDescriptions()
 * order. The same order names the CSV files, so writeCsvFiles matches file names to lists by
 * index.
 */
#include "InventoryExport.h"

#include "JsonText.h"
#include "OutputFile.h"
#include "ReportLists.h"

#include <QDir>

namespace {

// ["a", "b"] on one line.
QByteArray jsonStrings(const QStringList& texts) {
    QByteArray out = "[";
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += jsonString(texts[i]);
    }
    return out + ']';
}

// Lines of an array whose elements stand one a line, inside an object indented by pad.
QByteArray jsonLines(const QList<QByteArray>& elements, const QByteArray& pad) {
    // An empty array stays "[]" on its key's line; otherwise each element sits on its own line two
    // spaces in from pad, and the closing bracket lines up with pad.
    if (elements.isEmpty())
        return "[]";
    QByteArray out = "[\n";
    for (qsizetype i = 0; i < elements.size(); ++i) {
        out += pad + "  " + elements[i];
        out += i + 1 < elements.size() ? ",\n" : "\n";
    }
    return out + pad + ']';
}

QByteArray listJson(const ReportList& list, const QByteArray& pad) {
    QList<QByteArray> rows;
    rows.reserve(list.rows());
    for (int row = 0; row < list.rows(); ++row)
        rows << jsonStrings(list.rowTexts(row));
    // With indent 0 a list opens at its key, its "columns" and "rows" keys sit 6 spaces in and
    // each row 8, since inventoryJson passes four spaces of pad.
    return "{\n" + pad + "  \"columns\": " + jsonStrings(list.captions()) + ",\n" + pad +
           "  \"rows\": " + jsonLines(rows, pad + "  ") + '\n' + pad + '}';
}

char csvSeparator(CsvDialect dialect) {
    return dialect == CsvDialect::GermanExcel ? ';' : ',';
}

// Fields are quoted only when needed: with ';' as separator, a;b becomes "a;b" and say "hi"
// becomes "say ""hi""", while a comma stays unquoted.
QByteArray csvField(const QString& text, char separator) {
    QByteArray field = text.toUtf8();
    if (!field.contains(separator) && !field.contains('"') && !field.contains('\r') &&
        !field.contains('\n'))
        return field;
    field.replace("\"", "\"\"");
    return '"' + field + '"';
}

QByteArray csvRecord(const QStringList& fields, char separator) {
    QByteArray out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += separator;
        out += csvField(fields[i], separator);
    }
    return out + "\r\n";
}

bool isKept(const QString& path, const QStringList& keep) {
    const QString target = canonicalPath(path);
    if (target.isEmpty())
        return false; // not there yet, so no workbook
    // Each keep entry goes through canonicalPath as well, so both sides of the comparison are in
    // the same form.
    for (const QString& file : keep) {
        if (canonicalPath(file) == target)
            return true;
    }
    return false;
}

} // namespace

bool writeExportFile(const QString& path, const QByteArray& bytes, const QStringList& keep,
                     QString* failure) {
    // The check comes before any write, so a kept workbook is never opened for writing here.
    if (isKept(path, keep)) {
        *failure = QStringLiteral("„%1“ ist eine der untersuchten Arbeitsmappen und wird nicht "
                                  "überschrieben.")
                       .arg(QDir::toNativeSeparators(path));
        return false;
    }
    return writeOutputFile(path, bytes, failure);
}

const QStringList& exportedListNames() {
    // Built once on the first call; the returned reference stays valid for the rest of the
    // process.
    static const QStringList names = [] {
        QStringList keys;
        for (const ListDescription& list : listDescriptions())
            keys << list.exportKey;
        return keys;
    }();
    return names;
}

std::vector<std::pair<QString, const ReportList*>> exportedLists(const ReportLists& lists) {
    std::vector<std::pair<QString, const ReportList*>> named;
    for (const ListDescription& list : listDescriptions())
        named.emplace_back(list.exportKey, &lists[list.id]);
    return named;
}

QByteArray inventoryJson(const Inventory& inventory, int indent) {
    const QByteArray pad(indent, ' ');
    QByteArray out = pad + "{\n";
    out += pad + "  \"file\": " + jsonString(inventory.file) + ",\n";
    // The "error" key appears only for a failed inventory; "protocol" and "lists" are always
    // written, even when empty.
    if (!inventory.error.isEmpty())
        out += pad + "  \"error\": " + jsonString(inventory.error) + ",\n";
    QList<QByteArray> lines;
    lines.reserve(inventory.protocol.size());
    for (const QString& line : inventory.protocol)
        lines << jsonString(line);
    out += pad + "  \"protocol\": " + jsonLines(lines, pad + "  ") + ",\n";
    out += pad + "  \"lists\": {\n";
    const auto lists = exportedLists(inventory.lists);
    for (size_t i = 0; i < lists.size(); ++i) {
        out += pad + "    " + jsonString(lists[i].first) + ": " +
               listJson(*lists[i].second, pad + "    ");
        out += i + 1 < lists.size() ? ",\n" : "\n";
    }
    out += pad + "  }\n";
    return out + pad + '}';
}

QByteArray csvText(const ReportList& list, CsvDialect dialect) {
    const char separator = csvSeparator(dialect);
    // Without the byte order mark Excel reads the file in the system's ANSI code page.
    QByteArray out = dialect == CsvDialect::GermanExcel ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    // The header row gets the same quoting and CR LF ending as the data rows.
    out += csvRecord(list.captions(), separator);
    for (int row = 0; row < list.rows(); ++row)
        out += csvRecord(list.rowTexts(row), separator);
    return out;
}

QByteArray protocolText(const QStringList& lines) {
    QByteArray out;
    // Lines end in a bare LF, unlike the CSV files' CR LF.
    for (const QString& line : lines)
        out += line.toUtf8() + '\n';
    return out;
}

QStringList csvFileNames(const QString& base, bool withError) {
    QStringList names;
    for (const QString& name : exportedListNames())
        names << base + QLatin1Char('.') + name + QStringLiteral(".csv");
    names << base + QStringLiteral(".protokoll.txt");
    if (withError)
        names << base + QStringLiteral(".fehler.txt");
    return names;
}

bool writeCsvFiles(const Inventory& inventory, const QString& folder, const QString& base,
                   const QStringList& keep, QString* failure, CsvDialect dialect) {
    const QDir dir(folder);
    if (!makeFolder(folder)) {
        *failure = QStringLiteral("Der Ordner „%1“ konnte nicht angelegt werden.")
                       .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const auto lists = exportedLists(inventory.lists);
    // The error file's name is always included, so its entry exists whether or not this inventory
    // failed.
    const QStringList names = csvFileNames(base, true);
    // A failed write stops here, leaving the files already written in place.
    for (size_t i = 0; i < lists.size(); ++i) {
        if (!writeExportFile(dir.filePath(names[qsizetype(i)]), csvText(*lists[i].second, dialect),
                             keep, failure))
            return false;
    }
    // names[7] and names[8] are the entries right after the list files, the protocol and the error
    // file, as long as there are seven lists.
    if (!writeExportFile(dir.filePath(names[7]), protocolText(inventory.protocol), keep, failure))
        return false;
    const QString errorFile = dir.filePath(names[8]);
    if (!inventory.error.isEmpty())
        return writeExportFile(errorFile, inventory.error.toUtf8() + '\n', keep, failure);
    // An error file of an earlier export would speak of a failure that is gone.
    if (!isKept(errorFile, keep))
        removeOutputFile(errorFile);
    return true;
}

bool writeJsonFile(const Inventory& inventory, const QString& path, const QStringList& keep,
                   QString* failure) {
    // inventoryJson ends without a line feed, so one is added for the file.
    return writeExportFile(path, inventoryJson(inventory) + '\n', keep, failure);
}
