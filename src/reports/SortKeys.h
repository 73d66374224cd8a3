#pragma once

#include "ReportList.h"

#include <vector>

// The texts of the given columns joined with " - ", compared ignoring case by the user's locale.
ReportList::SortKey joinedTextKey(std::vector<int> columns);
// The column's text as a whole number (0 when it is none).
ReportList::SortKey numberKey(int column);
