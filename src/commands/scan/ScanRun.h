#pragma once

#include "DatabaseTarget.h"

#include <QStringList>

class QIODevice;

namespace scan {

struct ScanSettings {
    DatabaseTarget database;
    QStringList paths;
    int jobs = 1;
    int timeoutSeconds = 600; // the longest one workbook may take
    // How to start a worker: the program and its arguments (scan-worker with the database, the
    // timeout and the engine's limits); "--slot N" is added.
    QString workerProgram;
    QStringList workerArguments;
};

// "mappenlupe scan": finds the workbooks under the paths, enters new and changed ones into the
// database's queue and lets up to jobs worker processes (each with its own engine) work it off.
// A worker whose workbook takes longer than the timeout, or that dies, is ended; the workbook is
// failed with the reason and a new worker goes on. Shows progress on progressOutput (nullptr:
// none) and always ends with one summary line on err. After an InterruptSignals signal the
// workers are stopped (their workbooks in hand go back to the queue) and the status is 128 +
// signal. Otherwise 0 when every workbook found is done, 1 when some failed, 2 for a path or
// database that cannot be used, 3 when no engine could be started.
int runScan(const ScanSettings& settings, QIODevice& err, QIODevice* progressOutput);

} // namespace scan
