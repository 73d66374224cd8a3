#pragma once

#include <QString>
#include <QStringList>

struct ReportLists;

namespace scan {

class ScanDatabase;
struct Claim;

// What a worker read of one workbook.
struct WorkbookResult {
    QString error; // empty: done
    QStringList protocol;
    const ReportLists& lists;
    QString sha256;
    double seconds = 0;
};

// Writes a claimed workbook's outcome in one transaction: its protocol, and for a workbook done
// its list rows (a failed one keeps none), replacing what an earlier run wrote; then its status.
// Nothing is written, and false answered, when worker no longer holds the claim (it was taken
// over after its timeout). Throws DatabaseError.
bool storeResult(ScanDatabase& database, const Claim& claim, const QString& worker,
                 const WorkbookResult& result);

} // namespace scan
