#include "ReportChain.h"

#include "AllgInfos.h"
#include "ChartsList.h"
#include "ControlsList.h"
#include "NamenList.h"
#include "ReportLists.h"
#include "ShapesList.h"
#include "VBAList.h"

const std::vector<ReportChainStep>& reportChain() {
    static const std::vector<ReportChainStep> chain = {
        {nullptr, [](ReportContext& c, ReportLists&) { getAllgInfos(c); }},
        {"Namen ermitteln", [](ReportContext& c, ReportLists& l) { getNamenInfos(c, l.namen); }},
        {"Charts ermitteln", [](ReportContext& c, ReportLists& l) { getChartsInfos(c, l.charts); }},
        {"VBA-Namen ermitteln",
         [](ReportContext& c, ReportLists& l) { getVBAInfos(c, l.vbaNamen); }},
        {"Sharpes ermitteln",
         [](ReportContext& c, ReportLists& l) { getShapesInfos(c, l.shapes); }},
        {"Controls ermitteln",
         [](ReportContext& c, ReportLists& l) { getControlsInfos(c, l.controls); }},
    };
    return chain;
}
