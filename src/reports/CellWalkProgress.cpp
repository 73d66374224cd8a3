#include "CellWalkProgress.h"

#include <algorithm>

namespace {

constexpr qint64 kMaxCellUnits = 1000000000;

} // namespace

CellWalkProgress::CellWalkProgress(qint64 cells, Show show, int intervalMs)
    : m_cells(std::max<qint64>(cells, 0)), m_maximum(int(std::min(m_cells, kMaxCellUnits)) + 1),
      m_show(std::move(show)), m_intervalMs(intervalMs) {
    m_interval.start();
}

int CellWalkProgress::position() const {
    // A walk may meet more cells than were counted before it, if a used range grew meanwhile.
    const qint64 visited = std::min(m_visited, m_cells);
    if (m_cells <= kMaxCellUnits)
        return int(visited) + 1;
    return int(double(visited) / double(m_cells) * double(kMaxCellUnits)) + 1;
}

void CellWalkProgress::show() {
    m_show(position());
    m_interval.restart();
}
