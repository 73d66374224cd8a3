#include "ScanWorker.h"

#include "CommandLineHost.h"
#include "ExcelHandler.h"
#include "ExitStatus.h"
#include "InterruptibleProgress.h"
#include "InterruptSignals.h"
#include "Privacy.h"
#include "ScanDatabase.h"
#include "ScanQueue.h"
#include "StoreResult.h"
#include "TerminalProgressDisplay.h"
#include "UntouchedFile.h"
#include "WorkbookCommands.h"
#include "WorkbookInventory.h"

#include <limits>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIODevice>
#include <unistd.h>

namespace scan {

namespace {

// The quick pass kept files larger than its limit out of the queue; a worker reads what it gets.
constexpr qint64 kNoLimit = std::numeric_limits<qint64>::max();

void tell(QIODevice& out, const QString& line) {
    out.write((line + QLatin1Char('\n')).toUtf8());
}

QHash<QString, QString> namesFrom(QIODevice& in) {
    QHash<QString, QString> names;
    for (const QByteArray& line : in.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() == 2)
            names.insert(QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]));
    }
    return names;
}

// Where a claimed content is read from.
struct Located {
    QString path;         // a file holding the content's bytes; empty when there is none
    bool changed = false; // files were found, but none holds those bytes any more
};

Located locate(ScanDatabase& database, const Claim& claim, const Privacy& privacy,
               const QHash<QString, QString>& names) {
    Located located;
    for (const QString& stored : pathsOf(database, claim.id)) {
        const QString path = privacy.withoutNames() ? Privacy::reveal(stored, names) : stored;
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        if (readUntouched(path, kNoLimit).sha256 == claim.sha256)
            return {path, false};
        located.changed = true;
    }
    return located;
}

QString changedReason(const QString& path) {
    return QStringLiteral("Die Datei „%1“ wurde während des Scans geändert; der nächste Scan "
                          "liest sie neu.")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace

int runScanWorker(const DatabaseTarget& target, int timeoutSeconds, QIODevice& in, QIODevice& out,
                  QIODevice& err) {
    try {
        ScanDatabase database(target);
        const Privacy privacy = storedPrivacy(database);
        const QHash<QString, QString> names =
            privacy.withoutNames() ? namesFrom(in) : QHash<QString, QString>();
        const QString worker = workerName(getpid());
        TerminalProgressDisplay silent;
        InterruptibleProgress interruptible(silent);
        CommandLineHost host(interruptible);
        // The engine starts before the first claim, so that its start counts against no
        // workbook's time.
        WorkbookCommands commands(host);
        if (!commands.connectExcel()) {
            if (InterruptSignals::received())
                return InterruptSignals::exitStatus();
            err.write(QStringLiteral("mappenlupe: Die Tabellenkalkulation konnte nicht gestartet "
                                     "werden: %1\n")
                          .arg(ExcelHandler::LastConnectError())
                          .toUtf8());
            return kExitNoEngine;
        }
        int status = kExitOk;
        QSet<qint64> elsewhere; // contents whose files are not found here
        while (!InterruptSignals::received()) {
            const QDateTime staleBefore =
                QDateTime::currentDateTimeUtc().addSecs(-qint64(timeoutSeconds));
            const std::optional<Claim> claim = claimNext(database, worker, staleBefore, elsewhere);
            if (!claim)
                break;
            const Located located = locate(database, *claim, privacy, names);
            if (located.path.isEmpty() && !located.changed) {
                releaseClaim(database, claim->id, worker);
                elsewhere.insert(claim->id);
                continue;
            }
            tell(out, QStringLiteral("claimed %1").arg(claim->id));
            if (located.path.isEmpty()) {
                failClaim(database, claim->id, worker, failureCode(Failure::Changed),
                          privacy.text(changedReason(pathsOf(database, claim->id).value(0))));
                tell(out, QStringLiteral("finished %1 failed").arg(claim->id));
                continue;
            }
            QElapsedTimer clock;
            clock.start();
            WorkbookOutcome outcome;
            {
                const KeptAccessTime kept(located.path);
                outcome = inventoryOf(commands, interruptible, located.path);
            }
            // Interrupted, or no engine for anything: the content goes back, unwritten.
            if (InterruptSignals::received() || outcome.noEngine) {
                releaseClaim(database, claim->id, worker);
                if (outcome.noEngine) {
                    err.write(QStringLiteral("mappenlupe: %1\n").arg(outcome.error).toUtf8());
                    status = kExitNoEngine;
                }
                break;
            }
            WorkbookResult result{outcome.error, std::nullopt, commands.protocol().lines(),
                                  commands.lists(), clock.elapsed() / 1000.0};
            const FileBytes after = readUntouched(located.path, kNoLimit);
            if (after.sha256 != claim->sha256) {
                result.error = after.error.isEmpty() ? changedReason(located.path) : after.error;
                result.failure = after.error.isEmpty() ? Failure::Changed : Failure::Unreadable;
            } else if (!result.error.isEmpty()) {
                result.failure = deepFailure(after.bytes);
            }
            if (storeResult(database, claim->id, worker, result, privacy)) {
                tell(out, QStringLiteral("finished %1 %2")
                              .arg(claim->id)
                              .arg(result.error.isEmpty() ? QStringLiteral("done")
                                                          : QStringLiteral("failed")));
            }
        }
        commands.quitExcel();
        return InterruptSignals::received() ? InterruptSignals::exitStatus() : status;
    } catch (const DatabaseError& e) {
        err.write(QStringLiteral("mappenlupe: %1\n").arg(e.message()).toUtf8());
        return kExitFileFailed;
    }
}

} // namespace scan
