#pragma once

#include <optional>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

namespace scan {

class ScanDatabase;

// The deep pass's queue: one entry per content (the same bytes wherever they lie), in the
// contents table.

// Claims of workers of this machine that no longer run (killed runs) go back to the queue.
// Linux: a worker is known by its process's command line. Answers how many.
int reclaimDeadLocalClaims(ScanDatabase& database);

// A content a worker holds.
struct Claim {
    qint64 id = 0;
    QString sha256;
};

// Takes the next pending content, or one whose worker has held it since before staleBefore,
// for worker, passing over those in skipped; none when the queue is empty. Never the same
// content for two workers (PostgreSQL: FOR UPDATE SKIP LOCKED; SQLite: one writer at a time).
std::optional<Claim> claimNext(ScanDatabase& database, const QString& worker,
                               const QDateTime& staleBefore, const QSet<qint64>& skipped = {});

// The stored paths of a content, oldest first.
QStringList pathsOf(ScanDatabase& database, qint64 contentId);

// How many contents claimNext would give out now: the pending ones (also those an earlier scan
// of other paths left) and those held since before staleBefore.
int claimable(ScanDatabase& database, const QDateTime& staleBefore);

// Gives an unfinished claim back to the queue (the worker was interrupted).
void releaseClaim(ScanDatabase& database, qint64 id, const QString& worker);

// Marks a claim failed with its class and reason, when worker still holds it (its worker was
// ended from outside: timeout, crash).
void failClaim(ScanDatabase& database, qint64 id, const QString& worker, const QString& failure,
               const QString& reason);

// The worker name of a process of this machine: "host:pid".
QString workerName(qint64 pid);

// A time as stored (ISO 8601, UTC, milliseconds).
QString timeText(const QDateTime& time);

} // namespace scan
