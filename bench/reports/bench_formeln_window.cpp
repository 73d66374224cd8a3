// "Alle Formeln ermitteln" in the window's own parts on Qt's offscreen platform, over the
// cost-free engine: the progress dialog and a list view that shows the list while it grows, then
// the sort by formula with the view laying the rows out anew. Also the longest time the window
// went without handling its events during the walk.
#include "BenchSupport.h"
#include "CellListRuns.h"
#include "FlatWorkbook.h"
#include "FormelnList.h"
#include "DialogProgressDisplay.h"
#include "ReportListView.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>

namespace {

// The progress dialog, timing the stretches between the moments it lets events through.
class GapTimingDisplay : public ProgressDisplay {
public:
    void start(const QString& title, const QString& subtitle, int maximum) override {
        m_dialog.start(title, subtitle, maximum);
        m_sinceEvents.start();
    }
    bool isRunning() const override { return m_dialog.isRunning(); }
    void setSubtitle(const QString& subtitle) override { m_dialog.setSubtitle(subtitle); }
    void setDone(int done) override {
        longestGapMs = std::max(longestGapMs, m_sinceEvents.elapsed());
        m_dialog.setDone(done);
        m_sinceEvents.restart();
    }
    void end() override {
        longestGapMs = std::max(longestGapMs, m_sinceEvents.elapsed());
        m_dialog.end();
    }

    qint64 longestGapMs = 0;

private:
    DialogProgressDisplay m_dialog;
    QElapsedTimer m_sinceEvents;
};

void BM_Window(benchmark::State& state) {
    resetPeakMemory();
    ReportList list(formelnColumns());
    ReportListView view(list);
    view.resize(800, 600);
    view.show();
    QApplication::processEvents();
    BenchContext ctx(flatApplication(state.range(0) != 0));
    GapTimingDisplay display;
    double listSeconds = 0, sortSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        runFormelnList(ctx, display, list);
        QApplication::processEvents();
        listSeconds = timer.nsecsElapsed() / 1e9;
        timer.restart();
        list.sort(formelnSortKey(1));
        QApplication::processEvents();
        sortSeconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(listSeconds + sortSeconds);
    }
    state.counters["rows"] = list.rows();
    state.counters["list_s"] = listSeconds;
    state.counters["sort_s"] = sortSeconds;
    state.counters["longest_gap_ms"] = double(display.longestGapMs);
    state.counters["peak_MB"] = peakMemoryMB();
}
// 0: 200,000 formulas among 1,000,000 cells; 1: every cell a formula, 1,000,000 rows.
BENCHMARK(BM_Window)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
