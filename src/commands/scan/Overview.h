#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace scan {

class ScanDatabase;

// The view overview as read: its column names and one row of texts per workbook (NULL empty),
// by path.
struct Overview {
    QStringList columns;
    std::vector<QStringList> rows;

    int column(const QString& name) const { return int(columns.indexOf(name)); }
};

// Throws DatabaseError.
Overview readOverview(ScanDatabase& database);

} // namespace scan
