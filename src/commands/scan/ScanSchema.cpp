#include "ScanSchema.h"

#include "ListDescriptions.h"
#include "ScanDatabase.h"

namespace scan {

namespace {

// The general report's lines that count sheets and the sheets it found hidden.
const QString kSheetLine = QStringLiteral("%. Sheet-Name: %");
const QString kHiddenLine = QStringLiteral("- Unsichtbar -->> Sichtbar geschaltet !!!");

QString workbooksTable(bool postgres) {
    return QStringLiteral("CREATE TABLE IF NOT EXISTS workbooks ("
                          "id %1 PRIMARY KEY, "
                          "path TEXT NOT NULL UNIQUE, "
                          "size BIGINT NOT NULL, "
                          "mtime TEXT NOT NULL, "
                          "sha256 TEXT, "
                          "status TEXT NOT NULL DEFAULT 'pending' CHECK (status IN "
                          "('pending', 'running', 'done', 'failed')), "
                          "error TEXT, "
                          "worker TEXT, "
                          "started TEXT, "
                          "finished TEXT, "
                          "seconds DOUBLE PRECISION)")
        .arg(postgres ? QStringLiteral("BIGSERIAL") : QStringLiteral("INTEGER"));
}

QString rowsTable(const QString& name, const QStringList& columns) {
    QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS %1 ("
                                 "workbook_id BIGINT NOT NULL REFERENCES workbooks(id) ON DELETE "
                                 "CASCADE, row_no INTEGER NOT NULL")
                      .arg(quoted(name));
    for (const QString& column : columns)
        sql += QStringLiteral(", %1 TEXT").arg(quoted(column));
    return sql + QStringLiteral(", PRIMARY KEY (workbook_id, row_no))");
}

QString count(const QString& table, const QString& condition = {}) {
    return QStringLiteral("(SELECT count(*) FROM %1 t WHERE t.workbook_id = w.id%2)")
        .arg(quoted(table), condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition);
}

QString overviewSelect() {
    QString sql =
        QStringLiteral("SELECT w.id, w.path, w.status, w.error, w.seconds, ") +
        count(QStringLiteral("protocol"), QStringLiteral("t.text LIKE '%1'").arg(kSheetLine)) +
        QStringLiteral(" AS sheets, ") +
        count(QStringLiteral("protocol"), QStringLiteral("t.text = '%1'").arg(kHiddenLine)) +
        QStringLiteral(" AS hidden_sheets");
    for (const ListTable& table : listTables())
        sql += QStringLiteral(", %1 AS %2").arg(count(table.name), quoted(table.name));
    sql +=
        QStringLiteral(", ") +
        count(QStringLiteral("formulas"),
              QStringLiteral("t.") + quoted(QStringLiteral("error")) + QStringLiteral(" <> ''")) +
        QStringLiteral(" AS formula_errors, CASE WHEN EXISTS (SELECT 1 FROM vba t WHERE "
                       "t.workbook_id = w.id) THEN 1 ELSE 0 END AS has_vba FROM workbooks w");
    return sql;
}

} // namespace

QString columnName(const QString& caption) {
    QString name;
    for (const QChar c : caption.toLower()) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            name += c;
        else if (!name.isEmpty() && !name.endsWith(QLatin1Char('_')))
            name += QLatin1Char('_');
    }
    while (name.endsWith(QLatin1Char('_')))
        name.chop(1);
    return name;
}

QString quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

const std::vector<ListTable>& listTables() {
    static const std::vector<ListTable> tables = [] {
        std::vector<ListTable> result;
        for (const ListDescription& list : listDescriptions()) {
            ListTable table{list.exportKey, {}};
            for (const ReportList::Column& column : list.columns())
                table.columns << columnName(column.caption);
            result.push_back(table);
        }
        return result;
    }();
    return tables;
}

void createSchema(ScanDatabase& database) {
    const bool postgres = database.isPostgres();
    database.begin();
    try {
        // Two scans starting at once on one server would race for the catalogue.
        if (postgres)
            database.exec(QStringLiteral("SELECT pg_advisory_xact_lock(726173)"));
        database.exec(workbooksTable(postgres));
        database.exec(QStringLiteral(
            "CREATE INDEX IF NOT EXISTS workbooks_status ON workbooks (status, id)"));
        database.exec(rowsTable(QStringLiteral("protocol"), {QStringLiteral("text")})
                          .replace(QStringLiteral("row_no"), QStringLiteral("line_no")));
        for (const ListTable& table : listTables())
            database.exec(rowsTable(table.name, table.columns));
        database.exec((postgres ? QStringLiteral("CREATE OR REPLACE VIEW overview AS ")
                                : QStringLiteral("CREATE VIEW IF NOT EXISTS overview AS ")) +
                      overviewSelect());
        database.commit();
    } catch (...) {
        database.rollback();
        throw;
    }
}

} // namespace scan
