#include "QuickPass.h"

#include "UntouchedFile.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace scan {

namespace {

QuickResult readOne(const QString& path, qsizetype index, qint64 limit) {
    FileBytes file = readUntouched(path, limit);
    QuickResult result;
    result.index = index;
    result.sha256 = file.sha256;
    result.bytes = file.size;
    result.error = file.error;
    result.tooLarge = file.tooLarge;
    if (file.error.isEmpty() && !file.tooLarge)
        result.facts = xlsfile::readQuickFacts(file.bytes);
    return result;
}

// The readers' common ground: the next file to take, and what came back.
struct Shared {
    std::atomic<qsizetype> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<QuickResult> results;
    int done = 0;
};

} // namespace

void runQuickPass(const QStringList& paths, qint64 limit, int threads,
                  const std::function<bool(std::vector<QuickResult>&&, int done)>& take) {
    Shared shared;
    const auto reader = [&] {
        for (qsizetype i = shared.next++; i < paths.size() && !shared.stop; i = shared.next++) {
            QuickResult result = readOne(paths[i], i, limit);
            const std::lock_guard lock(shared.mutex);
            shared.results.push_back(std::move(result));
            ++shared.done;
            shared.arrived.notify_one();
        }
    };
    std::vector<std::thread> readers;
    const int count = std::max(1, std::min(threads, int(paths.size())));
    for (int t = 0; t < count && !paths.isEmpty(); ++t)
        readers.emplace_back(reader);
    bool finished = paths.isEmpty();
    // take may throw (a database that went away): the readers are stopped and joined first.
    std::exception_ptr failure;
    while (!finished) {
        std::vector<QuickResult> batch;
        int done = 0;
        {
            std::unique_lock lock(shared.mutex);
            shared.arrived.wait_for(lock, std::chrono::milliseconds(200),
                                    [&] { return shared.done == int(paths.size()); });
            batch.swap(shared.results);
            done = shared.done;
        }
        finished = done == int(paths.size());
        bool more = false;
        try {
            more = take(std::move(batch), done);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!more) {
            shared.stop = true;
            break;
        }
    }
    for (std::thread& thread : readers)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
    if (!finished) {
        // What the readers finished after the stop is kept too.
        std::vector<QuickResult> rest;
        int done = 0;
        {
            const std::lock_guard lock(shared.mutex);
            rest.swap(shared.results);
            done = shared.done;
        }
        take(std::move(rest), done);
    }
}

} // namespace scan
