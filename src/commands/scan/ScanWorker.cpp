#include "ScanWorker.h"

#include "CommandLineHost.h"
#include "ExcelHandler.h"
#include "ExitStatus.h"
#include "InterruptibleProgress.h"
#include "InterruptSignals.h"
#include "ScanDatabase.h"
#include "ScanQueue.h"
#include "StoreResult.h"
#include "TerminalProgressDisplay.h"
#include "WorkbookCommands.h"
#include "WorkbookInventory.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <unistd.h>

namespace scan {

namespace {

void tell(QIODevice& out, const QString& line) {
    out.write((line + QLatin1Char('\n')).toUtf8());
}

} // namespace

int runScanWorker(const DatabaseTarget& target, int timeoutSeconds, QIODevice& out,
                  QIODevice& err) {
    try {
        ScanDatabase database(target);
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
        while (!InterruptSignals::received()) {
            const QDateTime staleBefore =
                QDateTime::currentDateTimeUtc().addSecs(-qint64(timeoutSeconds));
            const std::optional<Claim> claim = claimNext(database, worker, staleBefore);
            if (!claim)
                break;
            tell(out, QStringLiteral("claimed %1").arg(claim->id));
            QElapsedTimer clock;
            clock.start();
            const WorkbookOutcome outcome = inventoryOf(commands, interruptible, claim->path);
            // Interrupted, or no engine for anything: the workbook goes back, unwritten.
            if (InterruptSignals::received() || outcome.noEngine) {
                releaseClaim(database, *claim, worker);
                if (outcome.noEngine) {
                    err.write(QStringLiteral("mappenlupe: %1\n").arg(outcome.error).toUtf8());
                    status = kExitNoEngine;
                }
                break;
            }
            const WorkbookResult result{outcome.error, commands.protocol().lines(),
                                        commands.lists(), fileSha256(claim->path),
                                        clock.elapsed() / 1000.0};
            if (storeResult(database, *claim, worker, result)) {
                tell(out, QStringLiteral("finished %1 %2")
                              .arg(claim->id)
                              .arg(outcome.error.isEmpty() ? QStringLiteral("done")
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
