#pragma once

#include <vector>

class ReportContext;
struct ReportLists;

// One report of the analysis that opening a workbook runs.
struct ReportChainStep {
    // The progress subtitle shown before the report; nullptr for the first report, which runs
    // under the subtitle the run starts with.
    const char* subtitle;
    void (*run)(ReportContext& context, ReportLists& lists);
};

// The reports in the order they run after a workbook has been opened.
const std::vector<ReportChainStep>& reportChain();
