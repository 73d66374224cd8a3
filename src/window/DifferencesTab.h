#pragma once

#include "DifferenceList.h"

#include <QWidget>

class QLabel;
class ReportListView;

// The tab "Unterschiede": which two files were compared and how many differences there are, the
// filter and the list of differences. The window shows it after a comparison and fills it; a
// double click or Enter on a row is the window's to handle.
class DifferencesTab : public QWidget {
    Q_OBJECT

public:
    explicit DifferencesTab(QWidget* parent = nullptr);

    void showComparison(const diff::Differences& differences, const QString& oldFile,
                        const QString& newFile);
    void clear();

    DifferenceList& differences() { return m_differences; }
    ReportListView* view() const { return m_view; }

private:
    DifferenceList m_differences;
    QLabel* m_summary;
    ReportListView* m_view;
};
