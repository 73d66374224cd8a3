/*
 * Couples a line edit and a count label to a ReportListView. Each change of the text goes to the
 * view as its filter, and each shownRowsChanged signal rewrites the count.
 */
#include "ListFilterBar.h"

#include "ReportListView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

ListFilterBar::ListFilterBar(ReportListView& view, QWidget* parent)
    : QWidget(parent), m_view(view) {
    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(QStringLiteral("Filtern…"));
    m_field->setClearButtonEnabled(true);
    m_field->setToolTip(
        QStringLiteral("Zeigt nur die Zeilen, in denen eine Spalte den Text enthält "
                       "(Groß- und Kleinschreibung egal)"));
    m_count = new QLabel(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_count);
    connect(m_field, &QLineEdit::textChanged, &view, &ReportListView::setFilterText);
    connect(&view, &ReportListView::shownRowsChanged, this, &ListFilterBar::showCount);
    // The first count is written at construction, before any signal arrives.
    showCount();
}

void ListFilterBar::showCount() {
    // Shown rows against all rows of the view's list, for example "3 von 40 Zeilen".
    m_count->setText(
        QStringLiteral("%1 von %2 Zeilen").arg(m_view.shownRows()).arg(m_view.list().rows()));
}
