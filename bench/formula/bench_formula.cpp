// Tokenizer throughput: formulas per second and MB/s of formula text (UTF-8 bytes).
#include "ExcelFormula.h"
#include "TokenRows.h"

#include <benchmark/benchmark.h>
#include <QStringList>

namespace {

// A mix as the formulas list meets it: short references, long nested chains, array constants,
// quoted sheet names, texts with doubled quotes.
const QStringList& mix() {
    static const QStringList formulas = {
        "=A1",
        "=B2+C3",
        "=Sheet1!$A$1",
        "=SUM(A1:A100)",
        "=IF(A2>0,B2/A2,0)",
        "=ROUND(1.5E+3*B4%,2)",
        "=AVERAGE(B2:B13)-MIN(B2:B13)",
        "=SUMPRODUCT((A1:A10>0)*{1;2;3;4;5;6;7;8;9;10})",
        "={1,2,3;4,5,6}",
        "='Q1 2023'!B5+'Q2 2023'!B5+'It''s'!C7",
        "=[Budget.xls]Summary!$C$4*(1+$B$1)",
        "=\"He said \"\"hi\"\" to \"&A1&\" at \"&TEXT(NOW(),\"hh:mm\")",
        "=IF(ISERROR(VLOOKUP($A2,'Price List'!$A$2:$D$500,3,FALSE)),\"\","
        "IF(VLOOKUP($A2,'Price List'!$A$2:$D$500,3,FALSE)>100,"
        "VLOOKUP($A2,'Price List'!$A$2:$D$500,3,FALSE)*1.19,"
        "VLOOKUP($A2,'Price List'!$A$2:$D$500,4,FALSE)))",
        "=IF(C5=\"\",\"\",IF(C5<0,\"negativ\",IF(C5<100,\"klein\",IF(C5<1000,\"mittel\","
        "IF(C5<10000,\"gross\",\"riesig\")))))",
        "=INDEX(Data!$A:$Z,MATCH($B$3,Data!$A:$A,0),MATCH(C$2,Data!$1:$1,0))",
        "=SUM(A1:B2 B2:C3)+COUNTIF(D:D,\">=\"&E1)",
    };
    return formulas;
}

// Formulas of about 40 characters.
const QStringList& forty() {
    static const QStringList formulas = {
        "=IF(A2>0,SUM(B2:B10)/A2,\"keine Daten\")",
        "=VLOOKUP($A5,'Preise 2023'!$A:$D,3,FALSE)",
        "=ROUND(SUMPRODUCT(C2:C9,D2:D9)*1.19,2)+E1",
        "=IF(ISERROR(B4/C4),0,B4/C4)*{1,2;3,4}-F7",
    };
    return formulas;
}

qint64 utf8Bytes(const QStringList& formulas) {
    qint64 bytes = 0;
    for (const QString& f : formulas)
        bytes += f.toUtf8().size();
    return bytes;
}

void tokenize(benchmark::State& state, const QStringList& formulas) {
    const qint64 bytes = utf8Bytes(formulas);
    for (auto _ : state) {
        for (const QString& f : formulas) {
            TExcelFormula formula(f);
            benchmark::DoNotOptimize(formula.GetCount());
        }
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["formulas/s"] =
        benchmark::Counter(n * formulas.size(), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_TokenizeMix(benchmark::State& state) {
    tokenize(state, mix());
}
void BM_Tokenize40(benchmark::State& state) {
    tokenize(state, forty());
}

// What the parser window and the tokens command do per formula.
void BM_TokenRowsMix(benchmark::State& state) {
    const qint64 bytes = utf8Bytes(mix());
    for (auto _ : state) {
        for (const QString& f : mix())
            benchmark::DoNotOptimize(tokenRows(TExcelFormula(f)));
    }
    state.counters["formulas/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * mix().size(), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(state.iterations() * bytes);
}

} // namespace

BENCHMARK(BM_TokenizeMix);
BENCHMARK(BM_Tokenize40);
BENCHMARK(BM_TokenRowsMix);
BENCHMARK_MAIN();
