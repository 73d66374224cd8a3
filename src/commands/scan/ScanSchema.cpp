#include "ScanSchema.h"

#include "ListDescriptions.h"
#include "ScanDatabase.h"

namespace scan {

namespace {

// The general report's lines that count sheets and the sheets it found hidden.
const QString kSheetLine = QStringLiteral("%. Sheet-Name: %");
const QString kHiddenLine = QStringLiteral("- Unsichtbar -->> Sichtbar geschaltet !!!");

QString idColumn(bool postgres) {
    return postgres ? QStringLiteral("BIGSERIAL") : QStringLiteral("INTEGER");
}

// The facts of one content (the same bytes wherever they lie): the quick pass's facts and
// document properties, and the deep pass's queue state.
QString contentsTable(bool postgres) {
    return QStringLiteral("CREATE TABLE IF NOT EXISTS contents ("
                          "id %1 PRIMARY KEY, "
                          "sha256 TEXT NOT NULL UNIQUE, "
                          "size BIGINT NOT NULL, "
                          "format TEXT NOT NULL, "
                          "encryption TEXT, "
                          "sheets INTEGER, "
                          "formulas INTEGER, "
                          "external_links INTEGER, "
                          "has_vba INTEGER, "
                          "has_macro_sheets INTEGER, "
                          "title TEXT, "
                          "author TEXT, "
                          "last_saved_by TEXT, "
                          "company TEXT, "
                          "application TEXT, "
                          "created TEXT, "
                          "modified TEXT, "
                          "damage TEXT, "
                          "status TEXT NOT NULL DEFAULT 'pending' CHECK (status IN "
                          "('pending', 'running', 'done', 'failed')), "
                          "failure TEXT, "
                          "error TEXT, "
                          "worker TEXT, "
                          "started TEXT, "
                          "finished TEXT, "
                          "seconds DOUBLE PRECISION)")
        .arg(idColumn(postgres));
}

// One row per path: where a content lies, whose file it is and when it was changed. A file
// that could not be read has no content but the reason.
QString workbooksTable(bool postgres) {
    return QStringLiteral("CREATE TABLE IF NOT EXISTS workbooks ("
                          "id %1 PRIMARY KEY, "
                          "path TEXT NOT NULL UNIQUE, "
                          "size BIGINT NOT NULL, "
                          "mtime TEXT NOT NULL, "
                          "owner TEXT, "
                          "content_id BIGINT REFERENCES contents(id), "
                          "error TEXT, "
                          "scan_id BIGINT)")
        .arg(idColumn(postgres));
}

QString scansTable(bool postgres) {
    return QStringLiteral("CREATE TABLE IF NOT EXISTS scans ("
                          "id %1 PRIMARY KEY, "
                          "host TEXT NOT NULL, "
                          "started TEXT NOT NULL, "
                          "finished TEXT, "
                          "quick_only INTEGER NOT NULL, "
                          "without_names INTEGER NOT NULL, "
                          "files INTEGER, "
                          "files_read INTEGER, "
                          "bytes_read BIGINT, "
                          "quick_seconds DOUBLE PRECISION, "
                          "contents_done INTEGER, "
                          "contents_failed INTEGER, "
                          "deep_seconds DOUBLE PRECISION, "
                          "seconds DOUBLE PRECISION)")
        .arg(idColumn(postgres));
}

QString rowsTable(const QString& name, const QString& rowColumn, const QStringList& columns) {
    QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS %1 ("
                                 "content_id BIGINT NOT NULL REFERENCES contents(id) ON DELETE "
                                 "CASCADE, %2 INTEGER NOT NULL")
                      .arg(quoted(name), rowColumn);
    for (const QString& column : columns)
        sql += QStringLiteral(", %1 TEXT").arg(quoted(column));
    return sql + QStringLiteral(", PRIMARY KEY (content_id, %1))").arg(rowColumn);
}

QString count(const QString& table, const QString& condition = {}) {
    return QStringLiteral("(SELECT count(*) FROM %1 t WHERE t.content_id = w.content_id%2)")
        .arg(quoted(table), condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition);
}

// The deep pass's figure when it read the content, else the quick pass's.
QString deepOrQuick(const QString& deep, const QString& quick) {
    return QStringLiteral("CASE WHEN c.status = 'done' THEN %1 ELSE %2 END").arg(deep, quick);
}

QString overviewSelect() {
    QString sql = QStringLiteral(
        "SELECT w.id, w.path, CASE WHEN w.content_id IS NULL THEN 'failed' ELSE c.status END "
        "AS status, COALESCE(w.error, c.error) AS error, c.seconds, "
        "CASE WHEN w.content_id IS NULL THEN 'unreadable' ELSE c.failure END AS failure, "
        "c.format, w.owner, w.mtime, c.author, c.last_saved_by, c.created, c.modified, "
        "(SELECT count(*) FROM workbooks x WHERE x.content_id = w.content_id) AS copies, ");
    sql += deepOrQuick(count(QStringLiteral("protocol"),
                             QStringLiteral("t.text LIKE '%1'").arg(kSheetLine)),
                       QStringLiteral("COALESCE(c.sheets, 0)")) +
           QStringLiteral(" AS sheets, ") +
           count(QStringLiteral("protocol"), QStringLiteral("t.text = '%1'").arg(kHiddenLine)) +
           QStringLiteral(" AS hidden_sheets");
    for (const ListTable& table : listTables()) {
        const QString rows = count(table.name);
        sql += QStringLiteral(", %1 AS %2")
                   .arg(table.name == QLatin1String("formulas")
                            ? deepOrQuick(rows, QStringLiteral("COALESCE(c.formulas, 0)"))
                            : rows,
                        quoted(table.name));
    }
    sql +=
        QStringLiteral(", ") +
        count(QStringLiteral("formulas"),
              QStringLiteral("t.") + quoted(QStringLiteral("error")) + QStringLiteral(" <> ''")) +
        QStringLiteral(" AS formula_errors, ") +
        deepOrQuick(QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM vba t WHERE "
                                   "t.content_id = w.content_id) THEN 1 ELSE 0 END"),
                    QStringLiteral("COALESCE(c.has_vba, 0)")) +
        QStringLiteral(" AS has_vba, COALESCE(c.external_links, 0) AS external_links, "
                       "COALESCE(c.has_macro_sheets, 0) AS macro_sheets "
                       "FROM workbooks w LEFT JOIN contents c ON c.id = w.content_id");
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

void checkLayout(ScanDatabase& database) {
    const QStringList tables = database.db().tables();
    if (tables.contains(QStringLiteral("workbooks")) &&
        !tables.contains(QStringLiteral("contents")))
        throw DatabaseError(
            QStringLiteral("Die Datenbank stammt von einer älteren Fassung von scan, die jede "
                           "Datei einzeln las; bitte eine neue Datenbank angeben."));
}

void createSchema(ScanDatabase& database) {
    const bool postgres = database.isPostgres();
    database.begin();
    try {
        // Two scans starting at once on one server would race for the catalogue.
        if (postgres)
            database.exec(QStringLiteral("SELECT pg_advisory_xact_lock(726173)"));
        checkLayout(database);
        database.exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS settings (name TEXT PRIMARY KEY, value TEXT NOT NULL)"));
        database.exec(contentsTable(postgres));
        database.exec(
            QStringLiteral("CREATE INDEX IF NOT EXISTS contents_status ON contents (status, id)"));
        database.exec(workbooksTable(postgres));
        database.exec(QStringLiteral(
            "CREATE INDEX IF NOT EXISTS workbooks_content ON workbooks (content_id)"));
        database.exec(scansTable(postgres));
        database.exec(rowsTable(QStringLiteral("protocol"), QStringLiteral("line_no"),
                                {QStringLiteral("text")}));
        for (const ListTable& table : listTables())
            database.exec(rowsTable(table.name, QStringLiteral("row_no"), table.columns));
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
