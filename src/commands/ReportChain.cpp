/*
 * Builds the fixed order of reports an open runs, once, on the first call to reportChain. The
 * general report comes first with no subtitle. It is followed by every described list that has a
 * fill function, sorted stably by openStep, so lists with equal steps keep their listDescriptions
 * order.
 */
#include "ReportChain.h"

#include "AllgInfos.h"
#include "ReportLists.h"

#include <algorithm>

namespace {

std::vector<ReportChainStep> buildChain() {
    std::vector<const ListDescription*> filled;
    for (const ListDescription& description : listDescriptions()) {
        if (description.fill)
            filled.push_back(&description);
    }
    std::stable_sort(filled.begin(), filled.end(), [](const auto* a, const auto* b) {
        return a->openStep < b->openStep;
    });
    std::vector<ReportChainStep> chain = {
        {nullptr, [](ReportContext& c, ReportLists&) { getAllgInfos(c); }},
    };
    for (const ListDescription* d : filled) {
        // The step is found through the captured description pointer when it runs, and its lists
        // entry is taken by d->id at that time.
        chain.push_back({d->openSubtitle,
                         [d](ReportContext& c, ReportLists& l) { d->fill(c, l[d->id]); }});
    }
    return chain;
}

} // namespace

const std::vector<ReportChainStep>& reportChain() {
    static const std::vector<ReportChainStep> chain = buildChain();
    return chain;
}
