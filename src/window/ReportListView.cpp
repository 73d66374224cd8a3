#include "ReportListView.h"

#include <algorithm>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>

ReportListView::ReportListView(ReportList& list, QWidget* parent)
    : QTreeView(parent), m_list(list) {
    m_filter.setSourceModel(&m_list);
    m_filter.setFilterKeyColumn(-1);
    m_filter.setFilterCaseSensitivity(Qt::CaseInsensitive);
    setModel(&m_filter);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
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
    connect(&m_filter, &QAbstractItemModel::modelReset, this, &ReportListView::shownRowsChanged);
    connect(&m_filter, &QAbstractItemModel::layoutChanged, this, &ReportListView::shownRowsChanged);
    connect(&m_filter, &QAbstractItemModel::rowsInserted, this, &ReportListView::shownRowsChanged);
    connect(&m_filter, &QAbstractItemModel::rowsRemoved, this, &ReportListView::shownRowsChanged);
}

// The current row where it is selected, so that a double click on one row of several selected
// locates that one.
int ReportListView::selectedRow() const {
    const QModelIndex current = currentIndex();
    if (current.isValid() && selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return m_filter.mapToSource(current).row();
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

QList<int> ReportListView::selectedRows() const {
    QModelIndexList shown = selectionModel()->selectedRows();
    std::sort(shown.begin(), shown.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QList<int> rows;
    for (const QModelIndex& index : shown)
        rows << m_filter.mapToSource(index).row();
    return rows;
}

QString ReportListView::selectedText() const {
    QStringList lines{m_list.captions().join(QLatin1Char('\t'))};
    for (const int row : selectedRows())
        lines << m_list.rowTexts(row).join(QLatin1Char('\t'));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void ReportListView::setFilterText(const QString& text) {
    m_filter.setFilterFixedString(text);
    emit shownRowsChanged();
}

int ReportListView::viewRow(int listRow) const {
    return m_filter.mapFromSource(m_list.index(listRow, 0)).row();
}

void ReportListView::fitColumns() {
    const auto& cols = m_list.columns();
    for (int c = 0; c < static_cast<int>(cols.size()); ++c) {
        const int fitting = std::max(sizeHintForColumn(c), header()->sectionSizeHint(c));
        header()->resizeSection(
            c, std::max(cols[static_cast<size_t>(c)].width, std::min(fitting, kMaxColumnWidth)));
    }
}

// Ctrl+C copies the rows for a spreadsheet.
void ReportListView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(selectedText());
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        currentIndex().isValid()) {
        emit rowEntered();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}
