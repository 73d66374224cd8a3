#include "Overview.h"

#include "ScanDatabase.h"

#include <QSqlRecord>

namespace scan {

Overview readOverview(ScanDatabase& database) {
    QSqlQuery query = database.exec(QStringLiteral("SELECT * FROM overview ORDER BY path"));
    Overview overview;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        overview.columns << record.fieldName(i);
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < record.count(); ++i)
            row << query.value(i).toString();
        overview.rows.push_back(row);
    }
    return overview;
}

} // namespace scan
