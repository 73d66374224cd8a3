#pragma once

#include "DatabaseTarget.h"

class QIODevice;

namespace scan {

// One of scan's workers: takes contents from the database's queue until it is empty and writes
// each one's outcome there, on the engine ExcelHandler is set up with (restarted after a
// workbook that killed, hung or overfilled it). A content is read from the first of its files
// that still holds its bytes, with the file's access time kept. In a database without names,
// in gives the real user names behind the pseudonyms of the paths, one "PSEUDONYM<TAB>NAME" line
// each (scan hands over those of the files it found); a content none of whose files is found
// here is left to other workers. Tells its scan on out, one line each: "claimed ID" and
// "finished ID done|failed". A claim older than timeoutSeconds is taken over. After an
// InterruptSignals signal, or when no engine can be started, the content in hand goes back to
// the queue, unwritten. Answers the exit status (3: no engine; 128 + signal).
int runScanWorker(const DatabaseTarget& target, int timeoutSeconds, QIODevice& in, QIODevice& out,
                  QIODevice& err);

} // namespace scan
