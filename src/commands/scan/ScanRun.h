#pragma once

#include "DatabaseTarget.h"

#include <QStringList>

class QIODevice;

namespace scan {

struct ScanSettings {
    DatabaseTarget database;
    QStringList paths;
    int jobs = 1;             // worker processes of the deep pass, reading threads of the quick one
    int timeoutSeconds = 600; // the longest one workbook may take
    // Larger files are not read by the quick pass (only hashed) and fail as too large; the
    // engine's own limit (--max-size, 512 MB unless given).
    qint64 maxFileBytes = qint64(512) * 1024 * 1024;
    bool quickOnly = false;    // --quick: the quick pass alone
    bool withoutNames = false; // --ohne-personen
    // How to start a worker: the program and its arguments (scan-worker with the database, the
    // timeout and the engine's limits); "--slot N" is added.
    QString workerProgram;
    QStringList workerArguments;
};

// "mappenlupe scan": finds the workbooks under the paths; the quick pass reads every new or
// changed file's bytes (untouched, on jobs threads) into its content's facts; the deep pass lets
// up to jobs worker processes (each with its own engine) inventory each distinct content once.
// A worker whose workbook takes longer than the timeout, or that dies, is ended; the content is
// failed with its class and reason and a new worker goes on. Shows progress on progressOutput
// (nullptr: none) and always ends with one summary line on err; the scan's figures go to the
// scans table. After an InterruptSignals signal the readers and workers are stopped (what was
// read is kept, contents in hand go back to the queue) and the status is 128 + signal.
// Otherwise 0 when every file found is done (with quickOnly: read), 1 when some failed, 2 for a
// path or database that cannot be used, 3 when no engine could be started.
int runScan(const ScanSettings& settings, QIODevice& err, QIODevice* progressOutput);

} // namespace scan
