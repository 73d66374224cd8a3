#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace scan {

// A workbook file as scan finds it.
struct WorkbookFile {
    QString path; // absolute
    qint64 size = 0;
    QString mtime; // ISO 8601, UTC, milliseconds
    QString owner; // the owner's user name, or the number when it has none
};

struct FoundWorkbooks {
    std::vector<WorkbookFile> files; // sorted by path, each once
    QStringList problems;            // German: paths that do not exist
};

// The workbooks under paths: a file named is taken as it is; a folder is searched through its
// subfolders for files ending in ".xls", ".xlsx", ".xlsm", ".xlsb" or ".ods" (any case). Links
// inside a folder are not followed (what they point to within the tree is found on its own way,
// what lies outside is not scanned), and the lock files of office programs ("~$Mappe.xlsx",
// ".~lock.Mappe.ods#") are left out.
FoundWorkbooks findWorkbooks(const QStringList& paths);

// The modification time as stored.
QString mtimeText(const QDateTime& modified);

} // namespace scan
