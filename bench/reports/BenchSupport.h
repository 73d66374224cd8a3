#pragma once

#include "Variant.h"

#include <functional>

class ReportList;

// The workbook both benchmarks list: four sheets of 25,000 rows by ten columns (1,000,000 used
// cells); columns C and E hold formulas (200,000), E divides by a column that is 0 every hundredth
// row, so that one formula in two hundred has an error result.
namespace benchbook {
constexpr int kSheets = 4;
constexpr int kRows = 25000;
constexpr int kColumns = 10;
} // namespace benchbook

// Starts a new peak of this process's resident memory (Linux: /proc/self/clear_refs).
void resetPeakMemory();
// The peak of this process's resident memory since the last reset, in MB.
double peakMemoryMB();
// The peak resident memory of another process, in MB (0 when it is not known).
double peakMemoryMB(long pid);

// CPU seconds (user and system) a process has used so far; 0 for this process.
double cpuSeconds(long pid = 0);
// Write calls a process has made so far (on a UNO pipe each sends one request or reply).
qint64 writeCalls(long pid = 0);

// "Alle Formeln ermitteln" on the active workbook of app, without a progress display; atShow
// runs wherever the run would let events through.
void listFormeln(const excel::Variant& app, ReportList& list,
                 const std::function<void()>& atShow = {});
