#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

namespace scan {

class ScanDatabase;

// One scan as the scans table keeps it: when and where it ran, how much it read and how long
// each pass took.
struct ScanRecord {
    qint64 id = 0;
    QString host;
    QDateTime started;  // UTC
    QDateTime finished; // invalid while it runs, or when it was killed
    bool quickOnly = false;
    bool withoutNames = false;
    int files = 0;     // found
    int filesRead = 0; // read by the quick pass (the others were unchanged)
    qint64 bytesRead = 0;
    double quickSeconds = 0;
    int contentsDone = 0; // by the deep pass
    int contentsFailed = 0;
    double deepSeconds = 0;
    double seconds = 0; // the whole scan
};

// Enters a scan beginning now; answers its id.
qint64 beginScan(ScanDatabase& database, bool quickOnly, bool withoutNames);
// Writes its figures and end.
void finishScan(ScanDatabase& database, const ScanRecord& record);
// Every scan, the latest first.
std::vector<ScanRecord> readScans(ScanDatabase& database);

} // namespace scan
