#pragma once

#include "CellArea.h"

#include <optional>
#include <QString>

namespace lo {

// A block on one sheet, with the sheet's name as LibreOffice keeps it.
struct SheetBlock {
    QString sheet;
    excel::CellArea block;
};

// The block of a name's content when it is nothing but one absolute reference on one sheet
// ("$Daten.$A$1", "$'Mein Blatt'.$B$2:$D$5"); nothing for anything else (relative parts, whole
// rows or columns, several sheets, formulas, cells beyond the grid), which the engine itself
// must resolve.
std::optional<SheetBlock> absoluteReference(const QString& content, const excel::Grid& grid);

} // namespace lo
