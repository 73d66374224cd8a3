#pragma once

#include "InventoryReading.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace diff {

// A cell whose text differs between the two inventories.
struct CellChange {
    QString column;
    QString before;
    QString after;
};

// A row only in the old inventory, only in the new one, or in both with other cells.
struct RowDifference {
    enum class Kind { Added, Removed, Changed };
    Kind kind;
    QString list;                    // the list's export key
    QStringList key;                 // the row's key cells
    QStringList columns;             // Added, Removed: the row's captions ...
    QStringList cells;               // ... and its cells
    std::vector<CellChange> changes; // Changed: the cells that differ
};

// A number of the protocol ("- Anzahl Shapes: 2") that differs; a count that is missing on one
// side is empty there.
struct CountDifference {
    QString sheet; // empty for the workbook's counts
    QString label;
    QString before;
    QString after;
};

struct Differences {
    std::vector<RowDifference> rows;
    std::vector<CountDifference> counts;
    bool empty() const { return rows.empty() && counts.empty(); }
};

// The captions whose cells identify a row of the list with that export key: sheet and address
// for formulas and validations, the name for names, module and procedure for VBA, sheet and name
// for shapes, sheet, kind and address for controls (they have no name), the sheet for charts.
// Empty for a list it does not know, whose rows are then identified by all their cells.
QStringList keyColumns(const QString& list);

// Whether two texts of a column are the same: positions and sizes (Left, Top, Width, Height) as
// numbers with a tolerance of 1 point, everything else exactly.
bool sameCell(const QString& column, const QString& before, const QString& after);

// Compares list by list, rows matched by their key (the n-th row of a key in the old inventory
// with the n-th of that key in the new one), and the protocol's counts sheet by sheet. Lists in
// tab order, then any others by name; within a list removed and changed rows in the old order,
// then added ones in the new order.
Differences compareInventories(const InventoryRecord& before, const InventoryRecord& after);

} // namespace diff
