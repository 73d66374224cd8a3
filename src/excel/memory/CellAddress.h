#pragma once

#include <optional>
#include <QString>
#include <QStringView>

// A1 addresses of the .xls grid (65536 rows, 256 columns).
namespace memengine {

constexpr int kMaxRow = 65536;
constexpr int kMaxColumn = 256;

// A block of cells, 1-based and inclusive.
struct Area {
    int top = 1;
    int left = 1;
    int bottom = 1;
    int right = 1;

    int rows() const { return bottom - top + 1; }
    int columns() const { return right - left + 1; }
    bool isCell() const { return top == bottom && left == right; }
    bool operator==(const Area&) const = default;
};

// "A" for 1, "IV" for 256.
QString columnName(int column);
// "$B$2" for one cell, "$B$2:$D$5" for a block, "$1:$65536" for the whole sheet.
QString addressOf(const Area& area);
// Reads "B2", "$B$2", "b2:d5", "$B$2:$D$5"; nothing for anything else or a cell outside the grid.
std::optional<Area> parseArea(QStringView text);

// A sheet-qualified reference as a name or a validation holds it: "=Tabelle1!$B$2",
// "='Meine Daten'!$B$2:$D$5". Nothing for constants, formulas and broken references.
struct SheetReference {
    QString sheet;
    Area area;
};
std::optional<SheetReference> parseSheetReference(QStringView formula);

} // namespace memengine
