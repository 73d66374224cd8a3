#pragma once

#include "CellArea.h"

#include <optional>
#include <QString>
#include <QStringView>

// Cell addresses as A1 text, both ways.
namespace excel {

// "A" for 1, "IV" for 256, "XFD" for 16384; empty for 0 or less.
QString columnLetters(int column);
// "$B$2" for one cell, "$B$2:$D$5" for a block; whole rows and whole columns of the grid as Excel
// writes them: "$1:$65536" for an .xls sheet ("$1:$1048576" on the wide grid), "$2:$3", "$B:$C".
QString absoluteAddress(const CellArea& area, const Grid& grid);
// Reads "B2", "$B$2", "b2:d5", "$B$2:$D$5", corners in any order, blanks around; nothing for
// anything else or a cell outside the grid.
std::optional<CellArea> parseA1(QStringView text, const Grid& grid);

} // namespace excel
