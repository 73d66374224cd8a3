#include "ReportPage.h"

#include "ExitStatus.h"
#include "HtmlReport.h"
#include "OutputFile.h"
#include "Overview.h"
#include "ScanDatabase.h"
#include "ScanSchema.h"
#include "ShareFacts.h"

#include <QDateTime>
#include <QFileInfo>
#include <QIODevice>
#include <QUrl>

namespace scan {

namespace {

void say(QIODevice& err, const QString& text) {
    err.write(QStringLiteral("mappenlupe: %1\n").arg(text).toUtf8());
}

// Where the data came from, without a password.
QString sourceName(const DatabaseTarget& target) {
    if (target.kind == DatabaseTarget::Kind::Sqlite)
        return QFileInfo(target.sqliteFile).absoluteFilePath();
    return QStringLiteral("PostgreSQL %1 auf %2")
        .arg(target.database, target.host.isEmpty() ? QStringLiteral("localhost") : target.host);
}

} // namespace

int runReport(const DatabaseTarget& target, const QString& htmlFile, QIODevice& err) {
    // A report never makes a database where none was.
    if (target.kind == DatabaseTarget::Kind::Sqlite && !QFileInfo(target.sqliteFile).isFile()) {
        say(err, QStringLiteral("Die Datenbank „%1“ gibt es nicht.").arg(target.sqliteFile));
        return kExitUsage;
    }
    Overview overview;
    ShareFacts share;
    try {
        ScanDatabase database(target);
        checkLayout(database);
        overview = readOverview(database);
        share = readShareFacts(database);
    } catch (const DatabaseError& e) {
        say(err, e.message());
        return kExitUsage;
    }
    const QByteArray page =
        htmlReport(overview, share, sourceName(target),
                   QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    QString failure;
    if (!writeOutputFile(htmlFile, page, &failure)) {
        say(err, failure);
        return kExitFileFailed;
    }
    return kExitOk;
}

} // namespace scan
