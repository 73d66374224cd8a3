#pragma once

#include "CellArea.h"
#include "Variant.h"

#include <memory>
#include <optional>

namespace lo {

class CellSource;

struct ValidationData {
    int type = 0; // Excel's XlDVType
    QString formula1;
    QString formula2;
};

// What a worksheet's cells answer, with Excel's meaning; rows and columns are 1-based. Served
// either from bulk reads held in memory (the normal case) or by remote calls per cell.
class SheetCells {
public:
    virtual ~SheetCells() = default;

    // Excel's used range: from the first to the last row and column with content.
    virtual excel::CellArea usedArea() = 0;
    virtual QString formula(int row, int column) = 0;
    virtual excel::Variant value(int row, int column) = 0;
    virtual QString text(int row, int column) = 0;
    virtual QString numberFormat(int row, int column) = 0;
    virtual std::optional<ValidationData> validation(int row, int column) = 0;
};

// Cached, unless the used area is too large to hold as one block: then cell by cell.
std::unique_ptr<SheetCells> makeCachedCells(CellSource& source, int sheet);
std::unique_ptr<SheetCells> makeDirectCells(CellSource& source, int sheet);

// The sheet's used area (one remote call), within the workbook's grid.
excel::CellArea usedAreaOf(CellSource& source, int sheet);

} // namespace lo
