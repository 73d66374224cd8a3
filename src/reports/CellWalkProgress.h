#pragma once

#include <functional>
#include <QElapsedTimer>
#include <QtGlobal>

// The progress of a walk over every cell of the used ranges. The bar counts cells, not rows
// found, so it fills evenly and ends full however many rows a workbook gives. Pending events get
// through before the list is emptied and then, at rows found and between them, once the interval
// has passed since they last did: often enough for the window to answer also across long stretches
// of cells without a row, and seldom enough that painting and laying out a list of many thousand
// rows does not swamp the walk, as letting them through at every row would.
class CellWalkProgress {
public:
    // Puts the bar at a position and lets pending events through.
    using Show = std::function<void(int position)>;

    // cells: how many cells the walk is going to visit.
    CellWalkProgress(qint64 cells, Show show, int intervalMs = 100);

    // One unit for the start and one a cell; past a billion cells a unit stands for several.
    int maximum() const { return m_maximum; }
    int position() const;

    // The first step, before the list is emptied: shows at once.
    void start() { show(); }
    // At a row found.
    void step() {
        if (m_interval.elapsed() >= m_intervalMs)
            show();
    }
    // After each cell, whatever it held.
    void cellDone() {
        ++m_visited;
        step();
    }

private:
    void show();

    qint64 m_cells;
    qint64 m_visited = 0;
    int m_maximum;
    Show m_show;
    int m_intervalMs;
    QElapsedTimer m_interval;
};
