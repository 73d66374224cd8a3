#pragma once

#include "Protocol.h"
#include "ReportContext.h"
#include "Variant.h"

#include <functional>

class ReportList;

// A report context with nothing behind it but the engine.
class BenchContext : public ReportContext {
public:
    explicit BenchContext(excel::Variant app) : m_app(std::move(app)) {}
    excel::Variant application() const override { return m_app; }
    QString pagePassword() const override { return QString(); }
    void progressStep() override {}
    Protocol& protocol() override { return m_protocol; }

private:
    excel::Variant m_app;
    Protocol m_protocol;
};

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

// "Alle Formeln ermitteln" on the active workbook of app, without a progress display; atShow
// runs wherever the run would let events through.
void listFormeln(const excel::Variant& app, ReportList& list,
                 const std::function<void()>& atShow = {});
