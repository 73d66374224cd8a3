#pragma once

#include "ReportList.h"

// The seven report lists of the workbook under inspection. The reports fill them; the window's
// views and the command line's output only show them.
struct ReportLists {
    ReportLists();

    // Empties all seven, in the order of the tabs' clearing.
    void clear();

    ReportList namen;
    ReportList vbaNamen;
    ReportList controls;
    ReportList shapes;
    ReportList charts;
    ReportList formeln;
    ReportList validationen;
};
