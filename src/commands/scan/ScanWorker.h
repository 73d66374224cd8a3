#pragma once

#include "DatabaseTarget.h"

class QIODevice;

namespace scan {

// One of scan's workers: takes workbooks from the database's queue until it is empty and writes
// each one's outcome there, on the engine ExcelHandler is set up with (restarted after a
// workbook that killed, hung or overfilled it). Tells its scan on out, one line each:
// "claimed ID" and "finished ID done|failed". A claim older than timeoutSeconds is taken over.
// After an InterruptSignals signal, or when no engine can be started, the workbook in hand goes
// back to the queue, unwritten. Answers the exit status (3: no engine; 128 + signal).
int runScanWorker(const DatabaseTarget& target, int timeoutSeconds, QIODevice& out, QIODevice& err);

} // namespace scan
