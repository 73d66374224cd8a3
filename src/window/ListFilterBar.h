#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class ReportListView;

// The strip above a list: a field whose text filters the view's rows and "n von m Zeilen".
class ListFilterBar : public QWidget {
    Q_OBJECT

public:
    ListFilterBar(ReportListView& view, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QLabel* count() const { return m_count; }

private:
    void showCount();

    ReportListView& m_view;
    QLineEdit* m_field;
    QLabel* m_count;
};
