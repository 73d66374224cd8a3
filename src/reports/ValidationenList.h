#pragma once

#include "ReportList.h"

#include <vector>

// The validations list: one row per cell with a data validation.
namespace ValidationenCol {
constexpr int SheetName = 0, Adresse = 1, Validationstyp = 2, Validationsref = 3, Format = 4;
}

std::vector<ReportList::Column> validationenColumns();
// 0 "nach Sheet-Name + Adresse", 1 "nach Validationstyp + Ref."; any other order leaves the rows
// as they stand.
ReportList::SortKey validationenSortKey(int order);
