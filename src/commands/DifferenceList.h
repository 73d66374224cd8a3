#pragma once

#include "InventoryDiff.h"
#include "ReportList.h"

#include <optional>
#include <vector>

class LocateContext;
struct ReportLists;

namespace DifferenceCol {
enum { Liste, Art, Schluessel, Spalte, Alt, Neu };
}

// What a row of the list of differences stands for: a row of one of the lists (its export key
// and key cells), or a count of the protocol (list empty).
struct DifferenceTarget {
    QString list;
    QStringList key;
    diff::RowDifference::Kind kind;
};

std::vector<ReportList::Column> differenceColumns();

// The differences of a comparison as a list to show, in the comparison's order: a row for each
// added or removed row (its cells under "neu" or "alt"), for each changed cell and for each count
// of the protocol that differs. Never sorted: each row keeps its target.
class DifferenceList {
public:
    DifferenceList();

    ReportList& list() { return m_list; }
    const ReportList& list() const { return m_list; }
    // Replaces the rows with the differences'.
    void fill(const diff::Differences& differences);
    void clear();
    const DifferenceTarget& target(int row) const { return m_targets.at(size_t(row)); }

private:
    void append(const QStringList& cells, DifferenceTarget target);

    ReportList m_list;
    std::vector<DifferenceTarget> m_targets;
};

// The double click: the target's item in the loaded workbook, through the locate action of its
// list, on the row of loaded that has the target's key. Answers a short German hint instead where
// that cannot be: a row only in the other workbook, a count, a list without locate action, a
// workbook not shown, a key the loaded list does not hold.
std::optional<QString> locateDifference(LocateContext& ctx, const ReportLists& loaded,
                                        const DifferenceTarget& target);
