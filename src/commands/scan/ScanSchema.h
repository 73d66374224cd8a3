#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace scan {

class ScanDatabase;

// A list's table: named by the list's export key, one text column per list column.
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

// Makes the tables workbooks and protocol, the list tables and the view overview where they are
// missing; throws DatabaseError.
void createSchema(ScanDatabase& database);

} // namespace scan
