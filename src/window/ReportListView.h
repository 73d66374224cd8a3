#pragma once

#include "ReportList.h"

#include <QTreeView>

// A report list on screen: a flat table of whole rows, one selectable at a time, read-only, with
// fixed column widths and headers that do not sort. The list belongs to the commands; the view
// only shows it.
class ReportListView : public QTreeView {
    Q_OBJECT

public:
    explicit ReportListView(ReportList& list, QWidget* parent = nullptr);

    ReportList& list() const { return m_list; }
    // The selected row, or -1 when none is selected.
    int selectedRow() const;

private:
    ReportList& m_list;
};
