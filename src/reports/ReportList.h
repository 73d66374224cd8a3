#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>
#include <vector>

// One report list: rows of texts under fixed column captions. Rows stay in the order added until
// sorted; a row may be appended empty and filled cell by cell, so that a report that fails half
// way through a row leaves what it had written. Cells are stored flat, so a million rows stay
// cheap. Read-only for views.
class ReportList : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Column {
        QString caption;
        int width; // pixels
    };

    // How a sort order turns a row into its key: a text, compared ignoring case by the user's
    // locale, or a number.
    struct SortKey {
        std::function<QString(const ReportList&, int row)> text;
        std::function<qint64(const ReportList&, int row)> number;
    };

    explicit ReportList(std::vector<Column> columns, QObject* parent = nullptr);

    const std::vector<Column>& columns() const { return m_columns; }
    QStringList captions() const;

    // Appends an empty row and answers its index.
    int appendRow();
    // Appends a row with its cells in column order (missing cells stay empty).
    int appendRow(const QStringList& cells);
    // Sets a cell of a row already appended.
    void setText(int row, int column, const QString& text);
    QString text(int row, int column) const;
    QStringList rowTexts(int row) const;
    int rows() const { return m_rowCount; }
    void clear();

    // Re-sorts all rows ascending by the key; equal keys keep no particular order.
    void sort(const SortKey& key);
    // The model's own sort by column stays as Qt has it (the views never ask for it).
    using QAbstractItemModel::sort;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    size_t cellIndex(int row, int column) const {
        return static_cast<size_t>(row) * m_columns.size() + static_cast<size_t>(column);
    }
    void reorder(const std::vector<int>& order);

    std::vector<Column> m_columns;
    std::vector<QString> m_cells;
    int m_rowCount = 0;
};
