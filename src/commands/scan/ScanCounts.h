#pragma once

#include <QString>

namespace scan {

// How far a scan is.
struct ScanCounts {
    int total = 0;     // workbooks found
    int unchanged = 0; // skipped: done before, unchanged
    int queued = 0;    // in the queue when this run began (claims of dead workers too)
    int done = 0;      // done in this run
    int failed = 0;    // failed in this run
};

// The progress line's text: done and failed of queued, the rate, the time left.
QString progressText(const ScanCounts& counts, double seconds);

// The one line every scan ends with.
QString summaryText(const ScanCounts& counts, double seconds);

} // namespace scan
