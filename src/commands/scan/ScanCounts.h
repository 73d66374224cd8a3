#pragma once

#include <QString>

namespace scan {

// How far a scan is.
struct ScanCounts {
    int total = 0;     // files found
    int unchanged = 0; // not read again: unchanged since an earlier scan
    int toRead = 0;    // for the quick pass: new, changed, unreadable before
    int read = 0;      // read by the quick pass so far
    qint64 bytesRead = 0;
    int contents = 0; // distinct contents among the files found
    int queued = 0; // contents in the deep pass's queue when it began (claims of dead workers too)
    int done = 0;   // contents done in this run's deep pass
    int deepFailed = 0; // contents failed in this run's deep pass
    int failed = 0;     // files found that failed: in the quick pass, or their content
};

// The quick pass's progress line: files read of those to read, the rate, the time left.
QString quickProgressText(const ScanCounts& counts, double seconds);

// The deep pass's progress line: done and failed of queued, the rate, the time left.
QString progressText(const ScanCounts& counts, double seconds);

// The one line every scan ends with: what was found, skipped and read, how many distinct
// contents, how many of them done, files failed, contents still open (held by another scan).
QString summaryText(const ScanCounts& counts, double quickSeconds, double seconds);

} // namespace scan
