#pragma once

#include "WorkbookFiles.h"

#include <optional>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <vector>

namespace scan {

class ScanDatabase;

// What registering the found workbooks made of them.
struct Registered {
    QSet<qint64> ids;  // every found workbook's row
    int queued = 0;    // new, changed or failed before: pending now
    int unchanged = 0; // done before and unchanged: skipped
};

// Enters the workbooks into the queue in one transaction: a new path is pending; one done before
// stays done when its size and modification time are unchanged, or when they changed but its
// SHA-256 did not; otherwise, and after a failure, it is pending again. A workbook another worker
// holds is left to it.
Registered registerWorkbooks(ScanDatabase& database, const std::vector<WorkbookFile>& files);

// Claims of workers of this machine that no longer run (killed runs) go back to the queue.
// Linux: a worker is known by its process's command line.
// Answers how many.
int reclaimDeadLocalClaims(ScanDatabase& database);

// A workbook a worker holds.
struct Claim {
    qint64 id = 0;
    QString path;
};

// Takes the next pending workbook, or one whose worker has held it since before staleBefore,
// for worker; none when the queue is empty. Never the same workbook for two workers
// (PostgreSQL: FOR UPDATE SKIP LOCKED; SQLite: one writer at a time).
std::optional<Claim> claimNext(ScanDatabase& database, const QString& worker,
                               const QDateTime& staleBefore);

// How many workbooks claimNext would give out now: the pending ones (also those an earlier
// scan of other paths left) and those held since before staleBefore.
int claimable(ScanDatabase& database, const QDateTime& staleBefore);

// Gives an unfinished claim back to the queue (the worker was interrupted).
void releaseClaim(ScanDatabase& database, const Claim& claim, const QString& worker);

// Marks a claim failed with the reason, when worker still holds it (its worker was ended from
// outside: timeout, crash).
void failClaim(ScanDatabase& database, qint64 id, const QString& worker, const QString& reason);

// The worker name of a process of this machine: "host:pid".
QString workerName(qint64 pid);

// A time as stored (ISO 8601, UTC, milliseconds).
QString timeText(const QDateTime& time);

// SHA-256 of a file as hex; empty when it cannot be read.
QString fileSha256(const QString& path);

} // namespace scan
