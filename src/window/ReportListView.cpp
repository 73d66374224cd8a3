#include "ReportListView.h"

#include <QHeaderView>

ReportListView::ReportListView(ReportList& list, QWidget* parent)
    : QTreeView(parent), m_list(list) {
    setModel(&m_list);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const auto& cols = m_list.columns();
    for (int c = 0; c < static_cast<int>(cols.size()); ++c)
        header()->resizeSection(c, cols[static_cast<size_t>(c)].width);
}

int ReportListView::selectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}
