#include "SheetGeometry.h"

#include "Members.h"

namespace memengine {

namespace {

double standardHeight(const Node& sheet) {
    return sheet.number("standardheight", kStandardHeight);
}
double standardWidth(const Node& sheet) {
    return sheet.number("standardwidth", kStandardWidth);
}

// Where line `index` starts: the sum of the sizes of the lines before it.
double offset(const QMap<int, double>& sizes, double standard, int index) {
    double result = (index - 1) * standard;
    for (auto it = sizes.cbegin(); it != sizes.cend() && it.key() < index; ++it)
        result += it.value() - standard;
    return result;
}

// The line that holds position p (the first line for p <= 0, the last one past the end).
int lineAt(const QMap<int, double>& sizes, double standard, int count, double p) {
    double end = 0;
    for (int line = 1; line <= count; ++line) {
        end += sizes.value(line, standard);
        if (p <= end)
            return line;
    }
    return count;
}

} // namespace

Rect rectOf(const Node& sheet, const excel::CellArea& area) {
    const double h = standardHeight(sheet);
    const double w = standardWidth(sheet);
    Rect r;
    r.top = offset(sheet.rowHeights, h, area.firstRow);
    r.left = offset(sheet.columnWidths, w, area.firstColumn);
    r.height = offset(sheet.rowHeights, h, area.lastRow + 1) - r.top;
    r.width = offset(sheet.columnWidths, w, area.lastColumn + 1) - r.left;
    return r;
}

excel::CellArea cellAt(const Node& sheet, double x, double y) {
    const excel::Grid grid = gridOf(sheet);
    const int row = lineAt(sheet.rowHeights, standardHeight(sheet), grid.rows, y);
    const int column = lineAt(sheet.columnWidths, standardWidth(sheet), grid.columns, x);
    return excel::CellArea{row, column, row, column};
}

} // namespace memengine
