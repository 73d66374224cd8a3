#include "ScanRun.h"

#include "ExitStatus.h"
#include "Failures.h"
#include "InterruptSignals.h"
#include "Privacy.h"
#include "QuickPass.h"
#include "Registering.h"
#include "ScanCounts.h"
#include "ScanDatabase.h"
#include "ScanHistory.h"
#include "ScanQueue.h"
#include "ScanSchema.h"
#include "TerminalProgressDisplay.h"
#include "WorkbookFiles.h"

#include <csignal>
#include <memory>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QIODevice>
#include <QProcess>
#include <QTimer>
#include <sys/prctl.h>
#include <vector>

namespace scan {

namespace {

// The progress line's title, in both passes.
const QString kTitle = QStringLiteral("scan");

void say(QIODevice& err, const QString& text) {
    err.write(QStringLiteral("mappenlupe: %1\n").arg(text).toUtf8());
}

// One worker process and the workbook it holds.
struct Worker {
    int slot = 0;
    std::unique_ptr<QProcess> process;
    qint64 pid = 0;
    qint64 claimed = 0; // 0: none
    QElapsedTimer since;
    bool timedOut = false;
    bool ended = false;
};

class Coordinator {
public:
    // names: what the workers get on their standard input (the real names behind pseudonyms).
    Coordinator(const ScanSettings& settings, ScanDatabase& database, ScanCounts& counts,
                QIODevice& err, TerminalProgressDisplay& progress, const QByteArray& names)
        : m_settings(settings), m_database(database), m_counts(counts), m_err(err),
          m_progress(progress), m_names(names) {}

    // Runs the workers until the queue is empty or a signal came; answers whether an engine
    // could not be started.
    bool run() {
        m_clock.start();
        const int workers = std::min(m_settings.jobs, m_counts.queued);
        for (int slot = 0; slot < workers; ++slot)
            start(slot);
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [this] { look(); });
        tick.start(200);
        if (running() > 0)
            m_loop.exec();
        return m_noEngine;
    }

private:
    int running() const {
        return int(std::count_if(m_workers.begin(), m_workers.end(),
                                 [](const std::unique_ptr<Worker>& w) { return !w->ended; }));
    }

    void start(int slot) {
        auto worker = std::make_unique<Worker>();
        worker->slot = slot;
        worker->process = std::make_unique<QProcess>();
        QProcess& process = *worker->process;
        process.setProgram(m_settings.workerProgram);
        process.setArguments(m_settings.workerArguments +
                             QStringList{QStringLiteral("--slot"), QString::number(slot)});
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A worker ends with its scan, even a scan killed outright.
        process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        Worker* w = worker.get();
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this, w] { read(*w); });
        QObject::connect(
            &process, &QProcess::finished,
            [this, w](int code, QProcess::ExitStatus status) { ended(*w, code, status); });
        m_workers.push_back(std::move(worker));
        process.start();
        if (!process.waitForStarted()) {
            say(m_err, QStringLiteral("Ein Arbeitsprozess konnte nicht gestartet werden: %1")
                           .arg(process.errorString()));
            w->ended = true;
            return;
        }
        w->pid = process.processId();
        process.write(m_names);
        process.closeWriteChannel();
    }

    void read(Worker& worker) {
        while (worker.process->canReadLine()) {
            const QList<QByteArray> words = worker.process->readLine().trimmed().split(' ');
            if (words.size() >= 2 && words[0] == "claimed") {
                worker.claimed = words[1].toLongLong();
                worker.since.start();
            } else if (words.size() == 3 && words[0] == "finished") {
                worker.claimed = 0;
                ++(words[2] == "done" ? m_counts.done : m_counts.deepFailed);
            }
        }
        showProgress();
    }

    void ended(Worker& worker, int code, QProcess::ExitStatus status) {
        read(worker);
        worker.ended = true;
        if (code == kExitNoEngine && status == QProcess::NormalExit)
            m_noEngine = true;
        // Ended from outside or died while it held a workbook: that workbook failed, a new
        // worker goes on with the rest.
        const bool heldOne = worker.claimed != 0;
        if (heldOne) {
            const QString reason =
                worker.timedOut
                    ? QStringLiteral("Die Arbeitsmappe brauchte länger als %1 s; ihr "
                                     "Arbeitsprozess und seine Tabellenkalkulation wurden beendet.")
                          .arg(m_settings.timeoutSeconds)
                    : QStringLiteral("Der Arbeitsprozess dieser Arbeitsmappe ist unerwartet "
                                     "beendet worden.");
            try {
                // A worker stopped by a signal gave its workbook back, or left it to the next run.
                if (!m_stopping) {
                    failClaim(m_database, worker.claimed, workerName(worker.pid),
                              failureCode(worker.timedOut ? Failure::Timeout : Failure::Engine),
                              reason);
                    ++m_counts.deepFailed;
                }
            } catch (const DatabaseError& e) {
                say(m_err, e.message());
            }
            worker.claimed = 0;
        }
        if (heldOne && !m_stopping && !m_noEngine && !InterruptSignals::received() &&
            m_counts.done + m_counts.deepFailed < m_counts.queued)
            start(worker.slot);
        if (running() == 0)
            m_loop.quit();
        showProgress();
    }

    void look() {
        if (InterruptSignals::received() && !m_stopping) {
            m_stopping = true;
            for (const auto& worker : m_workers) {
                if (!worker->ended)
                    worker->process->terminate();
            }
        }
        for (const auto& worker : m_workers) {
            if (!worker->ended && worker->claimed != 0 && !worker->timedOut &&
                worker->since.elapsed() > qint64(m_settings.timeoutSeconds) * 1000) {
                worker->timedOut = true;
                worker->process->kill();
            }
        }
        showProgress();
    }

    void showProgress() {
        m_progress.setSubtitle(progressText(m_counts, m_clock.elapsed() / 1000.0));
        m_progress.setDone(m_counts.done + m_counts.deepFailed);
    }

    const ScanSettings& m_settings;
    ScanDatabase& m_database;
    ScanCounts& m_counts;
    QIODevice& m_err;
    TerminalProgressDisplay& m_progress;
    QByteArray m_names;
    std::vector<std::unique_ptr<Worker>> m_workers;
    QEventLoop m_loop;
    QElapsedTimer m_clock;
    bool m_stopping = false;
    bool m_noEngine = false;
};

// The lines a worker reads on its standard input: pseudonym TAB real name.
QByteArray namesForWorkers(const Privacy& privacy, const std::vector<WorkbookFile>& files) {
    QStringList paths;
    for (const WorkbookFile& file : files)
        paths << file.path;
    QByteArray lines;
    const QHash<QString, QString> names = privacy.namesBehind(paths);
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        lines += it.key().toUtf8() + '\t' + it.value().toUtf8() + '\n';
    return lines;
}

// The quick pass over the files to read: their facts stored as they come, in batches. Answers
// the seconds it took.
double quickPass(const ScanSettings& settings, ScanDatabase& database, const Privacy& privacy,
                 const std::vector<WorkbookFile>& files, qint64 scanId, ScanCounts& counts,
                 TerminalProgressDisplay& progress) {
    QStringList paths;
    for (const WorkbookFile& file : files)
        paths << file.path;
    QElapsedTimer clock;
    clock.start();
    progress.start(kTitle, quickProgressText(counts, 0), counts.toRead);
    runQuickPass(paths, settings.maxFileBytes, settings.jobs,
                 [&](std::vector<QuickResult>&& batch, int done) {
                     storeQuickResults(database, files, batch, privacy, scanId,
                                       settings.maxFileBytes);
                     for (const QuickResult& result : batch)
                         counts.bytesRead += result.bytes;
                     counts.read = done;
                     progress.setSubtitle(quickProgressText(counts, clock.elapsed() / 1000.0));
                     progress.setDone(done);
                     return InterruptSignals::received() == 0;
                 });
    progress.end();
    return clock.elapsed() / 1000.0;
}

} // namespace

int runScan(const ScanSettings& settings, QIODevice& err, QIODevice* progressOutput) {
    QElapsedTimer clock;
    clock.start();
    const FoundWorkbooks found = findWorkbooks(settings.paths);
    for (const QString& problem : found.problems)
        say(err, problem);
    if (!found.problems.isEmpty())
        return kExitUsage;

    ScanCounts counts;
    counts.total = int(found.files.size());
    double quickSeconds = 0;
    int status = kExitOk;
    try {
        ScanDatabase database(settings.database);
        createSchema(database);
        const Privacy privacy = openPrivacy(database, settings.withoutNames);
        ScanRecord record;
        record.id = beginScan(database, settings.quickOnly, settings.withoutNames);
        reclaimDeadLocalClaims(database);

        const ScanPlan plan = planScan(database, found.files, privacy, record.id);
        counts.unchanged = plan.unchanged;
        counts.toRead = int(plan.toRead.size());
        std::vector<WorkbookFile> toRead;
        for (const qsizetype i : plan.toRead)
            toRead.push_back(found.files[size_t(i)]);
        TerminalProgressDisplay progress(progressOutput);
        quickSeconds = quickPass(settings, database, privacy, toRead, record.id, counts, progress);
        counts.contents = settleContents(database, record.id);

        bool noEngine = false;
        QElapsedTimer deepClock;
        deepClock.start();
        if (!settings.quickOnly && !InterruptSignals::received()) {
            counts.queued = claimable(database, QDateTime::currentDateTimeUtc().addSecs(
                                                    -qint64(settings.timeoutSeconds)));
            progress.start(kTitle, QString(), counts.queued);
            Coordinator coordinator(settings, database, counts, err, progress,
                                    namesForWorkers(privacy, found.files));
            noEngine = counts.queued > 0 && coordinator.run();
            progress.end();
        }
        counts.failed = failedFiles(database, record.id);
        if (InterruptSignals::received())
            status = InterruptSignals::exitStatus();
        else if (noEngine)
            status = kExitNoEngine;
        else if (counts.failed > 0)
            status = kExitFileFailed;

        record.files = counts.total;
        record.filesRead = counts.read;
        record.bytesRead = counts.bytesRead;
        record.quickSeconds = quickSeconds;
        record.contentsDone = counts.done;
        record.contentsFailed = counts.deepFailed;
        record.deepSeconds = settings.quickOnly ? 0 : deepClock.elapsed() / 1000.0;
        record.seconds = clock.elapsed() / 1000.0;
        finishScan(database, record);
    } catch (const DatabaseError& e) {
        say(err, e.message());
        status = kExitUsage;
    }
    err.write(
        (summaryText(counts, quickSeconds, clock.elapsed() / 1000.0) + QLatin1Char('\n')).toUtf8());
    return status;
}

} // namespace scan
