#pragma once

#include "CellArea.h"
#include "Model.h"

// Positions on a sheet in points, from its standard row height and column width and the rows and
// columns that differ from them.
namespace memengine {

constexpr double kStandardHeight = 12.75; // Excel's row height for Arial 10
constexpr double kStandardWidth = 48.0;   // 8.43 characters of Arial 10

struct Rect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

Rect rectOf(const Node& sheet, const excel::CellArea& area);
// The cell under a point; a point on a border belongs to the cell above or left of it.
excel::CellArea cellAt(const Node& sheet, double x, double y);

} // namespace memengine
