#include "ReportChain.h"

#include "AllgInfos.h"
#include "ReportLists.h"
#include "VBAList.h"

const std::vector<ReportChainStep>& reportChain() {
    static const std::vector<ReportChainStep> chain = {
        {nullptr, [](ReportContext& c, ReportLists&) { getAllgInfos(c); }},
        {"Namen ermitteln", nullptr},
        {"Charts ermitteln", nullptr},
        {"VBA-Namen ermitteln",
         [](ReportContext& c, ReportLists& l) { getVBAInfos(c, l.vbaNamen); }},
        {"Sharpes ermitteln", nullptr},
        {"Controls ermitteln", nullptr},
    };
    return chain;
}
