// Reading the facts runs once per opened workbook: how long for a 10 MB file?
#include "XlsFacts.h"
#include "XlsFixture.h"

#include <benchmark/benchmark.h>
#include <QFile>
#include <QProcess>

namespace {

// Written once by Spreadsheet::WriteExcel into the build folder (about 10 s).
QString writeExcelWorkbook() {
    const QString path = QStringLiteral(BENCH_DIR "/WriteExcel-10MB.xls");
    if (!QFile::exists(path)) {
        QProcess perl;
        perl.start(QStringLiteral("perl"),
                   {QStringLiteral(SOURCE_DIR "/make-workbook.pl"), path, QStringLiteral("40000")});
        perl.waitForFinished(-1);
    }
    return path;
}

// The worst case for the cell facts: 10 MB of logical constants and cached errors.
QByteArray cellFactsWorkbook() {
    QByteArray body;
    for (int row = 1; body.size() < 10'000'000; ++row) {
        body += fixture::boolErr(row, 1, 1, false);
        body += fixture::formulaWithError(row, 2, 0x07);
    }
    fixture::Workbook workbook;
    workbook.sheets = {{QStringLiteral("Zellen"), 0, 0, body}};
    return fixture::xlsFile(workbook);
}

void report(benchmark::State& state, qsizetype bytes, const xlsfile::XlsFacts& facts) {
    qsizetype cells = 0;
    for (const xlsfile::SheetFact& sheet : facts.sheets)
        cells += sheet.cells.size();
    state.counters["MB"] = double(bytes) / 1e6;
    state.counters["sheets"] = double(facts.sheets.size());
    state.counters["names"] = double(facts.names.size());
    state.counters["cellFacts"] = double(cells);
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_WriteExcelFile(benchmark::State& state) {
    const QString path = writeExcelWorkbook();
    xlsfile::XlsFacts facts;
    for (auto _ : state)
        facts = xlsfile::readXlsFactsFromFile(path);
    report(state, QFile(path).size(), facts);
}
BENCHMARK(BM_WriteExcelFile)->Unit(benchmark::kMillisecond);

void BM_CellFactsInMemory(benchmark::State& state) {
    const QByteArray bytes = cellFactsWorkbook();
    xlsfile::XlsFacts facts;
    for (auto _ : state)
        facts = xlsfile::readXlsFacts(bytes);
    report(state, bytes.size(), facts);
}
BENCHMARK(BM_CellFactsInMemory)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
