// The formulas list through a private LibreOffice on a WriteExcel workbook of the same layout as
// the in-memory benchmark's: opening it, listing its formulas, sorting them; the peak memory of
// this process and of soffice.bin.
#include "BenchSupport.h"
#include "FormelnList.h"
#include "LibreOfficeEngine.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <unistd.h>

namespace {

// Written once by Spreadsheet::WriteExcel into the build folder (about 15 s).
QString workbook() {
    const QString path = QStringLiteral(BENCH_DIR "/Formeln-1M.xls");
    if (!QFile::exists(path)) {
        QProcess perl;
        perl.start(QStringLiteral("perl"),
                   {QStringLiteral(SOURCE_DIR "/make-formeln-workbook.pl"), path});
        perl.waitForFinished(-1);
    }
    return path;
}

double secondsOf(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

void BM_LibreOfficeFormeln(benchmark::State& state) {
    const QString path = workbook();
    QTemporaryDir folder;
    lo::EngineOptions options;
    options.profileDir = folder.filePath(QStringLiteral("profile"));
    options.pipeName = QStringLiteral("mappenlupe-bench-%1").arg(getpid());
    options.headless = true;
    options.bulkCache = state.range(0) != 0;
    QString error;
    auto engine = excel::LibreOfficeEngineFactory(options).connect(&error);
    if (!engine) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const long office = static_cast<excel::LibreOfficeEngine&>(*engine).processId();
    const excel::Variant app = engine->application();
    resetPeakMemory();
    ReportList list(formelnColumns());
    double openSeconds = 0, listSeconds = 0, sortSeconds = 0;
    double ownCpu = 0, officeCpu = 0;
    for (auto _ : state) {
        openSeconds = secondsOf([&] { app.get("Workbooks").call("Open", {path}); });
        ownCpu = -cpuSeconds();
        officeCpu = -cpuSeconds(office);
        listSeconds = secondsOf([&] { listFormeln(app, list); });
        ownCpu += cpuSeconds();
        officeCpu += cpuSeconds(office);
        sortSeconds = secondsOf([&] { list.sort(formelnSortKey(1)); });
        state.SetIterationTime(listSeconds + sortSeconds);
    }
    state.counters["rows"] = list.rows();
    state.counters["open_s"] = openSeconds;
    state.counters["list_s"] = listSeconds;
    state.counters["sort_s"] = sortSeconds;
    // CPU time of the listing: this process (report, list, engine adapters) and soffice.bin.
    state.counters["list_cpu_s"] = ownCpu;
    state.counters["office_cpu_s"] = officeCpu;
    state.counters["peak_MB"] = peakMemoryMB();
    state.counters["office_peak_MB"] = peakMemoryMB(office);
    engine->terminate();
}
// Argument 1: with the engine's bulk cache, as the program runs.
BENCHMARK(BM_LibreOfficeFormeln)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
