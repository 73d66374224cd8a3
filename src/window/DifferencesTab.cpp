/*
 * Builds the differences tab with a title and a selectable summary label side by side, then a
 * filter bar tied to the list view, then the view itself, which shows the rows of the member
 * difference list. showComparison refills that list, rewrites the summary and refits the columns.
 * clear empties the list and the summary but leaves the column widths as they were.
 */
#include "DifferencesTab.h"

#include "DifferenceTexts.h"
#include "ListFilterBar.h"
#include "ReportListView.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The lines diff's text begins and ends with.
QString summaryText(const diff::Differences& differences, const QString& oldFile,
                    const QString& newFile) {
    // Both paths are shown with the platform's separators, so they appear with backslashes on
    // Windows.
    const QString sides =
        QStringLiteral("Vergleich von „%1“ (alt) mit „%2“ (neu)")
            .arg(QDir::toNativeSeparators(oldFile), QDir::toNativeSeparators(newFile));
    // With no differences the summary ends in a fixed line; otherwise the library's summary text
    // follows on its own line.
    if (differences.empty())
        return sides + QStringLiteral("\nKeine Unterschiede.");
    return sides + QLatin1Char('\n') + diff::summaryText(differences);
}

} // namespace

DifferencesTab::DifferencesTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheetUnterschiede"));
    auto* title = new QLabel(QStringLiteral("Unterschiede"), this);
    title->setObjectName(QStringLiteral("lblUnterschiedeTitel"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(16);
    title->setFont(font);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblUnterschiedeVergleich"));
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The view works on the list held by m_differences, so every fill or clear of that member
    // shows up in this view.
    m_view = new ReportListView(m_differences.list(), this);
    m_view->setObjectName(QStringLiteral("ListViewUnterschiede"));
    m_view->setToolTip(
        QStringLiteral("Doppelklick zeigt den Eintrag in der geladenen Arbeitsmappe"));
    // The filter bar connects its field to the view and counts the view's rows; here only its two
    // child widgets get object names.
    auto* filter = new ListFilterBar(*m_view, this);
    filter->field()->setObjectName(QStringLiteral("ListViewUnterschiedeFilter"));
    filter->count()->setObjectName(QStringLiteral("ListViewUnterschiedeZeilen"));

    auto* strip = new QHBoxLayout;
    strip->setSpacing(16);
    title->setMinimumWidth(130);
    strip->addWidget(title, 0, Qt::AlignTop);
    strip->addWidget(m_summary, 1, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(strip);
    layout->addWidget(filter);
    layout->addWidget(m_view, 1);
}

void DifferencesTab::showComparison(const diff::Differences& differences, const QString& oldFile,
                                    const QString& newFile) {
    // fitColumns runs after the fill, so it sees the new rows.
    m_differences.fill(differences);
    m_summary->setText(summaryText(differences, oldFile, newFile));
    m_view->fitColumns();
}

void DifferencesTab::clear() {
    // The columns are not refitted here; they keep the widths of the last comparison.
    m_differences.clear();
    m_summary->clear();
}
