#pragma once

#include <functional>
#include <vector>

class ReportContext;
struct ReportLists;

// One report of the analysis that opening a workbook runs.
struct ReportChainStep {
    // The progress subtitle shown before the report; nullptr for the first report, which runs
    // under the subtitle the run starts with.
    const char* subtitle;
    std::function<void(ReportContext& context, ReportLists& lists)> run;
};

// The reports in the order they run after a workbook has been opened: the general report, then
// the lists the open command fills, by their open step.
const std::vector<ReportChainStep>& reportChain();
