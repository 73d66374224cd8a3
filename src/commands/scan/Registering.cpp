#include "Registering.h"

#include "Failures.h"
#include "Privacy.h"
#include "ScanDatabase.h"

#include <QHash>

namespace scan {

namespace {

struct Known {
    qint64 id = 0;
    qint64 size = 0;
    QString mtime;
    QString owner;
    qint64 contentId = 0; // 0: none (the file could not be read)
    bool passingFailure = false;
};

// Failures that the next try may not have: the content is queued again when its file is found.
const QString kPassingFailure =
    QStringLiteral("c.status = 'failed' AND (c.failure IS NULL OR c.failure IN ('timeout', "
                   "'engine', 'changed'))");

QHash<QString, Known> knownPaths(ScanDatabase& database) {
    QHash<QString, Known> known;
    QSqlQuery query = database.exec(
        QStringLiteral("SELECT w.id, w.path, w.size, w.mtime, w.owner, w.content_id, CASE WHEN "
                       "%1 THEN 1 ELSE 0 END FROM workbooks w LEFT JOIN contents c ON c.id = "
                       "w.content_id")
            .arg(kPassingFailure));
    while (query.next()) {
        known.insert(query.value(1).toString(),
                     {query.value(0).toLongLong(), query.value(2).toLongLong(),
                      query.value(3).toString(), query.value(4).toString(),
                      query.value(5).toLongLong(), query.value(6).toInt() == 1});
    }
    return known;
}

QVariant orNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant orNull(const std::optional<int>& value) {
    return value ? QVariant(*value) : QVariant();
}

// Stored as 0 and 1: PostgreSQL takes no Boolean into an INTEGER column.
QVariant orNull(const std::optional<bool>& value) {
    return value ? QVariant(int(*value)) : QVariant();
}

QVariant timeOrNull(const QDateTime& time) {
    if (!time.isValid())
        return {};
    return time.timeSpec() == Qt::LocalTime ? time.toString(Qt::ISODate)
                                            : time.toUTC().toString(Qt::ISODate);
}

QString encryptionCode(xlsfile::Encryption encryption) {
    switch (encryption) {
    case xlsfile::Encryption::Password:
        return QStringLiteral("password");
    case xlsfile::Encryption::WithoutPassword:
        return QStringLiteral("without_password");
    case xlsfile::Encryption::None:
        break;
    }
    return {};
}

std::optional<Verdict> verdictOf(const QuickResult& result, qint64 limit) {
    if (result.tooLarge)
        return Verdict{Failure::TooLarge,
                       QStringLiteral("Die Datei ist %1 MB groß; gelesen werden höchstens %2 MB.")
                           .arg((result.bytes + (1 << 20) - 1) >> 20)
                           .arg(limit >> 20)};
    return quickVerdict(result.facts);
}

class QuickStore {
public:
    QuickStore(ScanDatabase& database, const Privacy& privacy, qint64 scanId, qint64 limit)
        : m_privacy(privacy), m_scanId(scanId), m_limit(limit),
          m_insertContent(database.prepare(QStringLiteral(
              "INSERT INTO contents (sha256, size, format, encryption, sheets, formulas, "
              "external_links, has_vba, has_macro_sheets, title, author, last_saved_by, company, "
              "application, created, modified, damage, status, failure, error) VALUES (?, ?, ?, "
              "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (sha256) DO NOTHING "
              "RETURNING id"))),
          m_contentOf(database.prepare(QStringLiteral("SELECT id FROM contents WHERE sha256 = ?"))),
          m_requeue(database.prepare(
              QStringLiteral("UPDATE contents SET status = 'pending', failure = NULL, error = "
                             "NULL, worker = NULL WHERE id = ? AND id IN (SELECT c.id FROM "
                             "contents c WHERE %1)")
                  .arg(kPassingFailure))),
          m_storePath(database.prepare(QStringLiteral(
              "INSERT INTO workbooks (path, size, mtime, owner, content_id, error, scan_id) "
              "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (path) DO UPDATE SET size = "
              "excluded.size, mtime = excluded.mtime, owner = excluded.owner, content_id = "
              "excluded.content_id, error = excluded.error, scan_id = excluded.scan_id"))) {}

    void store(const WorkbookFile& file, const QuickResult& result) {
        QVariant content;
        if (result.error.isEmpty())
            content = contentId(result);
        ScanDatabase::execPrepared(m_storePath, {m_privacy.text(file.path), file.size, file.mtime,
                                                 orNull(m_privacy.person(file.owner)), content,
                                                 orNull(m_privacy.text(result.error)), m_scanId});
    }

private:
    qint64 contentId(const QuickResult& result) {
        const xlsfile::QuickFacts& facts = result.facts;
        const xlsfile::DocumentProperties& properties = facts.properties;
        const std::optional<Verdict> verdict = verdictOf(result, m_limit);
        ScanDatabase::execPrepared(
            m_insertContent,
            {result.sha256,
             result.bytes,
             result.tooLarge ? QStringLiteral("unknown") : xlsfile::formatCode(facts.format),
             orNull(encryptionCode(facts.encryption)),
             orNull(facts.sheets),
             orNull(facts.formulas),
             orNull(facts.externalLinks),
             orNull(facts.hasVba),
             orNull(facts.hasMacroSheets),
             orNull(m_privacy.text(properties.title)),
             orNull(m_privacy.person(properties.author)),
             orNull(m_privacy.person(properties.lastSavedBy)),
             orNull(properties.company),
             orNull(properties.application),
             timeOrNull(properties.created),
             timeOrNull(properties.modified),
             orNull(facts.damage),
             verdict ? QStringLiteral("failed") : QStringLiteral("pending"),
             verdict ? QVariant(failureCode(verdict->failure)) : QVariant(),
             verdict ? QVariant(verdict->reason) : QVariant()});
        // Each statement is finished after its row: SQLite commits none in progress.
        if (m_insertContent.next()) {
            const qint64 id = m_insertContent.value(0).toLongLong();
            m_insertContent.finish();
            return id;
        }
        m_insertContent.finish();
        ScanDatabase::execPrepared(m_contentOf, {result.sha256});
        m_contentOf.next();
        const qint64 id = m_contentOf.value(0).toLongLong();
        m_contentOf.finish();
        ScanDatabase::execPrepared(m_requeue, {id});
        return id;
    }

    const Privacy& m_privacy;
    qint64 m_scanId;
    qint64 m_limit;
    QSqlQuery m_insertContent;
    QSqlQuery m_contentOf;
    QSqlQuery m_requeue;
    QSqlQuery m_storePath;
};

template <typename Work> void inTransaction(ScanDatabase& database, Work work) {
    database.begin();
    try {
        work();
        database.commit();
    } catch (...) {
        database.rollback();
        throw;
    }
}

} // namespace

ScanPlan planScan(ScanDatabase& database, const std::vector<WorkbookFile>& files,
                  const Privacy& privacy, qint64 scanId) {
    ScanPlan plan;
    inTransaction(database, [&] {
        const QHash<QString, Known> known = knownPaths(database);
        QSqlQuery seen = database.prepare(
            QStringLiteral("UPDATE workbooks SET scan_id = ?, owner = ? WHERE id = ?"));
        QSqlQuery requeue = database.prepare(
            QStringLiteral("UPDATE contents SET status = 'pending', failure = NULL, error = "
                           "NULL, worker = NULL WHERE id = ? AND status = 'failed'"));
        for (qsizetype i = 0; i < qsizetype(files.size()); ++i) {
            const WorkbookFile& file = files[size_t(i)];
            const auto it = known.constFind(privacy.text(file.path));
            if (it == known.cend() || it->contentId == 0 || it->size != file.size ||
                it->mtime != file.mtime) {
                plan.toRead.push_back(i);
                continue;
            }
            ++plan.unchanged;
            ScanDatabase::execPrepared(seen, {scanId, orNull(privacy.person(file.owner)), it->id});
            if (it->passingFailure)
                ScanDatabase::execPrepared(requeue, {it->contentId});
        }
    });
    return plan;
}

void storeQuickResults(ScanDatabase& database, const std::vector<WorkbookFile>& files,
                       const std::vector<QuickResult>& results, const Privacy& privacy,
                       qint64 scanId, qint64 limit) {
    if (results.empty())
        return;
    inTransaction(database, [&] {
        QuickStore store(database, privacy, scanId, limit);
        for (const QuickResult& result : results)
            store.store(files[size_t(result.index)], result);
    });
}

int settleContents(ScanDatabase& database, qint64 scanId) {
    int contents = 0;
    inTransaction(database, [&] {
        database.exec(QStringLiteral("DELETE FROM contents WHERE status <> 'running' AND NOT "
                                     "EXISTS (SELECT 1 FROM workbooks w WHERE w.content_id = "
                                     "contents.id)"));
        QSqlQuery query = database.exec(
            QStringLiteral("SELECT count(DISTINCT content_id) FROM workbooks WHERE scan_id = ?"),
            {scanId});
        contents = query.next() ? query.value(0).toInt() : 0;
    });
    return contents;
}

int failedFiles(ScanDatabase& database, qint64 scanId) {
    QSqlQuery query = database.exec(
        QStringLiteral("SELECT count(*) FROM workbooks w LEFT JOIN contents c ON c.id = "
                       "w.content_id WHERE w.scan_id = ? AND (w.content_id IS NULL OR "
                       "c.status = 'failed')"),
        {scanId});
    return query.next() ? query.value(0).toInt() : 0;
}

} // namespace scan
