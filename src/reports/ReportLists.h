#pragma once

#include "ListDescriptions.h"
#include "ReportList.h"

#include <memory>
#include <vector>

// The report lists of the workbook under inspection, one per description. The reports fill
// them; the window's views and the command line's output only show them.
struct ReportLists {
    ReportLists();

    // Empties all, in the order of the tabs' clearing.
    void clear();

    ReportList& operator[](ListId id) { return *m_lists[static_cast<size_t>(id)]; }
    const ReportList& operator[](ListId id) const { return *m_lists[static_cast<size_t>(id)]; }

private:
    std::vector<std::unique_ptr<ReportList>> m_lists;
};
