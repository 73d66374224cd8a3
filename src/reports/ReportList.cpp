#include "ReportList.h"

#include <QCollator>

#include <algorithm>
#include <numeric>

ReportList::ReportList(std::vector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)) {}

QStringList ReportList::captions() const {
    QStringList result;
    for (const Column& c : m_columns)
        result << c.caption;
    return result;
}

int ReportList::appendRow() {
    beginInsertRows(QModelIndex(), m_rowCount, m_rowCount);
    m_cells.resize(m_cells.size() + m_columns.size());
    const int row = m_rowCount++;
    endInsertRows();
    return row;
}

int ReportList::appendRow(const QStringList& cells) {
    beginInsertRows(QModelIndex(), m_rowCount, m_rowCount);
    m_cells.resize(m_cells.size() + m_columns.size());
    const int row = m_rowCount++;
    const int n = std::min<int>(cells.size(), static_cast<int>(m_columns.size()));
    for (int c = 0; c < n; ++c)
        m_cells[cellIndex(row, c)] = cells[c];
    endInsertRows();
    return row;
}

void ReportList::setText(int row, int column, const QString& text) {
    if (row < 0 || row >= m_rowCount || column < 0 || column >= static_cast<int>(m_columns.size()))
        return;
    m_cells[cellIndex(row, column)] = text;
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i, {Qt::DisplayRole});
}

QString ReportList::text(int row, int column) const {
    if (row < 0 || row >= m_rowCount || column < 0 || column >= static_cast<int>(m_columns.size()))
        return QString();
    return m_cells[cellIndex(row, column)];
}

QStringList ReportList::rowTexts(int row) const {
    QStringList result;
    for (int c = 0; c < static_cast<int>(m_columns.size()); ++c)
        result << text(row, c);
    return result;
}

void ReportList::clear() {
    if (m_rowCount == 0)
        return;
    beginResetModel();
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_rowCount = 0;
    endResetModel();
}

void ReportList::sort(const SortKey& key) {
    std::vector<int> order(static_cast<size_t>(m_rowCount));
    std::iota(order.begin(), order.end(), 0);
    if (key.number) {
        std::vector<qint64> keys(order.size());
        for (int r = 0; r < m_rowCount; ++r)
            keys[static_cast<size_t>(r)] = key.number(*this, r);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)];
        });
    } else if (key.text) {
        // Sort keys are built once per row; comparing them is far cheaper than collating texts.
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<QCollatorSortKey> keys;
        keys.reserve(order.size());
        for (int r = 0; r < m_rowCount; ++r)
            keys.push_back(collator.sortKey(key.text(*this, r)));
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return keys[static_cast<size_t>(a)].compare(keys[static_cast<size_t>(b)]) < 0;
        });
    } else {
        return;
    }
    reorder(order);
}

void ReportList::reorder(const std::vector<int>& order) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(order.size());
    for (size_t newRow = 0; newRow < order.size(); ++newRow)
        newRowOf[static_cast<size_t>(order[newRow])] = static_cast<int>(newRow);

    std::vector<QString> cells(m_cells.size());
    const size_t width = m_columns.size();
    for (size_t newRow = 0; newRow < order.size(); ++newRow) {
        const size_t from = static_cast<size_t>(order[newRow]) * width;
        std::move(m_cells.begin() + static_cast<std::ptrdiff_t>(from),
                  m_cells.begin() + static_cast<std::ptrdiff_t>(from + width),
                  cells.begin() + static_cast<std::ptrdiff_t>(newRow * width));
    }
    m_cells.swap(cells);

    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after << index(newRowOf[static_cast<size_t>(i.row())], i.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ReportList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rowCount;
}

int ReportList::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant ReportList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.parent().isValid())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return text(index.row(), index.column());
    return QVariant();
}

QVariant ReportList::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(m_columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[static_cast<size_t>(section)].caption;
    return QVariant();
}
