#pragma once

#include "ReportList.h"

#include <QSortFilterProxyModel>
#include <QTreeView>

// A report list on screen: a flat table of whole rows, read-only, with headers that do not sort.
// It shows the list through a filter (substring, any column, ignoring case); rows are counted in
// the list, not in the view. The list belongs to the commands; the view only shows it.
class ReportListView : public QTreeView {
    Q_OBJECT

public:
    explicit ReportListView(ReportList& list, QWidget* parent = nullptr);

    ReportList& list() const { return m_list; }
    // The list's row of the current selected row, or -1 when none is selected.
    int selectedRow() const;
    // The list's rows of the selection, in the view's order.
    QList<int> selectedRows() const;
    // The selected rows under the captions, tab-separated, one line each.
    QString selectedText() const;

    void setFilterText(const QString& text);
    int shownRows() const { return m_filter.rowCount(); }
    // The view's row of a list row; -1 when the filter hides it.
    int viewRow(int listRow) const;

    // Each column as wide as its contents in sight, at most kMaxColumnWidth, never narrower than
    // designed.
    void fitColumns();
    static constexpr int kMaxColumnWidth = 400;

signals:
    // The shown rows changed: filled, emptied or filtered.
    void shownRowsChanged();
    // Enter or Return on the current row: what a double click on it does.
    void rowEntered();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ReportList& m_list;
    QSortFilterProxyModel m_filter;
};
