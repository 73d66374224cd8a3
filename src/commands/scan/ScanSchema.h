#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace scan {

class ScanDatabase;

// A list's table: named by the list's export key, one text column per list column; its rows
// belong to a content.
struct ListTable {
    QString name;
    QStringList columns; // SQL names, in the list's column order
};

// The list tables, from the list descriptions (names, vba, controls, shapes, charts, formulas,
// validations).
const std::vector<ListTable>& listTables();

// A list caption as a column name: lower case, every run of other characters than a-z and 0-9
// one "_" ("Sheet-Name" sheet_name, "Code Zeilenanz." code_zeilenanz).
QString columnName(const QString& caption);

// "name", quoted for SQL (left, top and the like are keywords).
QString quoted(const QString& name);

// Throws DatabaseError (German) for a database of the earlier layout (one queue entry per file).
void checkLayout(ScanDatabase& database);

// Makes the tables contents (one row per distinct content: quick facts, document properties,
// the deep pass's queue), workbooks (one row per path), scans, settings and protocol, the list
// tables (rows of a content) and the view overview (one row per path) where they are missing.
// Throws DatabaseError, also for a database of the earlier layout (one queue entry per file).
void createSchema(ScanDatabase& database);

} // namespace scan
