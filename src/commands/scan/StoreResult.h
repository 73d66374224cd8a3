#pragma once

#include "Failures.h"

#include <optional>
#include <QString>
#include <QStringList>

struct ReportLists;

namespace scan {

class Privacy;
class ScanDatabase;

// What a worker read of one content.
struct WorkbookResult {
    QString error;                  // empty: done
    std::optional<Failure> failure; // the class of a failure
    QStringList protocol;
    const ReportLists& lists;
    double seconds = 0;
};

// Writes a claimed content's outcome in one transaction: its protocol, and for a content done
// its list rows (a failed one keeps none), replacing what an earlier run wrote; then its status.
// Every text goes through privacy. Nothing is written, and false answered, when worker no longer
// holds the claim (it was taken over after its timeout). Throws DatabaseError.
bool storeResult(ScanDatabase& database, qint64 contentId, const QString& worker,
                 const WorkbookResult& result, const Privacy& privacy);

} // namespace scan
