// The formulas list of a workbook of 1,000,000 used cells with 200,000 formulas, then sorted by
// formula: through an engine that costs next to nothing (the report and the list alone) and
// through the in-memory engine of the tests. That engine's call log is emptied wherever the run
// lets events through, so that it does not count as the list's memory.
#include "BenchSupport.h"
#include "FlatWorkbook.h"
#include "FormelnList.h"
#include "MemoryEngine.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>

namespace {

QByteArray cellsOfSheet() {
    QByteArray cells;
    cells.reserve(40 * benchbook::kRows * benchbook::kColumns);
    const auto add = [&cells](char column, int row, const QByteArray& description) {
        if (!cells.isEmpty())
            cells += ',';
        cells += '"' + QByteArray(1, column) + QByteArray::number(row) + "\":" + description;
    };
    for (int row = 1; row <= benchbook::kRows; ++row) {
        const QByteArray r = QByteArray::number(row);
        const int divisor = row % 100;
        add('A', row, QByteArray::number(row * 1.5));
        add('B', row, "\"Text " + QByteArray::number(row % 5000) + '"');
        add('C', row,
            "{\"formula\":\"=A" + r + "*2\",\"value\":" + QByteArray::number(row * 3.0) + '}');
        add('D', row, QByteArray::number(divisor));
        add('E', row,
            "{\"formula\":\"=A" + r + "/D" + r + "\",\"value\":" +
                (divisor == 0 ? QByteArray("{\"error\":2007}")
                              : QByteArray::number(row * 1.5 / divisor)) +
                '}');
        for (char column = 'F'; column < 'A' + benchbook::kColumns; ++column)
            add(column, row, QByteArray::number(row + (column - 'A')));
    }
    return cells;
}

QByteArray application() {
    const QByteArray cells = cellsOfSheet();
    QByteArray sheets;
    for (int s = 1; s <= benchbook::kSheets; ++s) {
        if (s > 1)
            sheets += ',';
        sheets += "{\"name\":\"Blatt" + QByteArray::number(s) + "\",\"cells\":{" + cells + "}}";
    }
    return "{\"workbooks\":[{\"path\":\"/daten/Gross.xls\",\"sheets\":[" + sheets + "]}]}";
}

void listAndSort(benchmark::State& state, const excel::Variant& app,
                 const std::function<void()>& atShow = {}) {
    ReportList list(formelnColumns());
    double listSeconds = 0, listCpu = 0, sortSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        listCpu = -cpuSeconds();
        listFormeln(app, list, atShow);
        listSeconds = timer.nsecsElapsed() / 1e9;
        listCpu += cpuSeconds();
        timer.restart();
        list.sort(formelnSortKey(1));
        sortSeconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(listSeconds + sortSeconds);
    }
    state.counters["rows"] = list.rows();
    state.counters["list_s"] = listSeconds;
    state.counters["list_cpu_s"] = listCpu;
    state.counters["sort_s"] = sortSeconds;
    state.counters["peak_MB"] = peakMemoryMB();
}

void BM_FlatEngine(benchmark::State& state) {
    resetPeakMemory();
    listAndSort(state, flatApplication());
}
BENCHMARK(BM_FlatEngine)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_MemoryEngine(benchmark::State& state) {
    resetPeakMemory();
    memengine::MemoryEngine engine(application());
    state.counters["engine_MB"] = peakMemoryMB();
    listAndSort(state, engine.application(), [&engine] { engine.clearCalls(); });
}
BENCHMARK(BM_MemoryEngine)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
