#pragma once

#include "QuickPass.h"
#include "WorkbookFiles.h"

#include <vector>

namespace scan {

class Privacy;
class ScanDatabase;

// What the database knows of the files found. A path stored before with the same size and
// modification time is not read again (its owner is brought up to date; a content that failed
// for a passing reason, a timeout or the engine, is queued again); new and changed files and
// those that could not be read before go to the quick pass. One transaction.
struct ScanPlan {
    std::vector<qsizetype> toRead; // indices into the files
    int unchanged = 0;
};
ScanPlan planScan(ScanDatabase& database, const std::vector<WorkbookFile>& files,
                  const Privacy& privacy, qint64 scanId);

// Stores what the quick pass read, in one transaction: each file's path with its owner and
// times, pointing to its content (one row per distinct SHA-256 with the quick facts; made when
// new). A new content the engine can open is queued for the deep pass; one the quick pass
// judged alone (encrypted, damaged beyond the engine's formats, not a workbook, too large) is
// failed with its class and reason; a file that could not be read keeps only the reason.
// Names and paths go through privacy.
void storeQuickResults(ScanDatabase& database, const std::vector<WorkbookFile>& files,
                       const std::vector<QuickResult>& results, const Privacy& privacy,
                       qint64 scanId, qint64 limit);

// Contents no path points to any more (their files changed) go, with their rows; answers how
// many distinct contents the files of this scan have.
int settleContents(ScanDatabase& database, qint64 scanId);

// Files of this scan that failed: unreadable, or their content failed.
int failedFiles(ScanDatabase& database, qint64 scanId);

} // namespace scan
