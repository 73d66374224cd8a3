/*
 * Builds the parser window as a top-level widget: a read-only formula field above a read-only
 * five-column table, sized and then centred on the primary screen. doParseFormel shows the
 * formula, parses it and writes one table row per token row, with the index cell in the button
 * colour. The header labels are set on every show event rather than in the constructor.
 */
#include "ParserForm.h"

#include "ExcelFormula.h"
#include "TokenRows.h"

#include <array>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// One pixel width per grid column; the array's size also fixes the column count at five.
constexpr std::array<int, 5> columnWidths = {64, 128, 135, 132, 234};

QFont pixelFont(const QString& family, QFont::StyleHint hint) {
    QFont font(family);
    font.setStyleHint(hint); // picks a like font where the family is missing
    font.setPixelSize(11);
    return font;
}

} // namespace

TFrmParser::TFrmParser(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Excel Formula Parser"));
    setFont(pixelFont(QStringLiteral("Tahoma"), QFont::SansSerif));

    Panel1 = new QFrame(this);
    Panel1->setFrameShape(QFrame::Panel);
    auto* windowLayout = new QVBoxLayout(this);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(Panel1);

    m_formula = new QLineEdit(Panel1);
    m_formula->setObjectName(QStringLiteral("txfFormel"));
    m_formula->setReadOnly(true);
    m_formula->setFont(pixelFont(QStringLiteral("Courier New"), QFont::TypeWriter));

    // The grid starts with one row; doParseFormel sets the row count to the number of token rows.
    m_sGridParse = new QTableWidget(1, static_cast<int>(columnWidths.size()), Panel1);
    m_sGridParse->setFont(pixelFont(QStringLiteral("Courier New"), QFont::TypeWriter));
    m_sGridParse->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sGridParse->verticalHeader()->hide();
    for (int c = 0; c < static_cast<int>(columnWidths.size()); ++c)
        m_sGridParse->setColumnWidth(c, columnWidths[c]);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(m_formula);
    panelLayout->addWidget(m_sGridParse);

    // The window is sized before it is centred, because the move subtracts rect().center().
    resize(699, 810);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFrmParser::doParseFormel(const QString& i_sFormel) {
    // clearContents keeps the headers and the row count; it runs before the formula is parsed, so
    // the old cells are already gone if parsing throws.
    m_sGridParse->clearContents();
    m_formula->setText(i_sFormel);
    // With the cursor at 0, a long formula shows its start.
    m_formula->setCursorPosition(0);
    const TExcelFormula formula(i_sFormel);
    const std::vector<TokenRow> rows = tokenRows(formula);
    // The row count follows the token rows, dropping or adding rows left from the previous parse.
    m_sGridParse->setRowCount(static_cast<int>(rows.size()));
    // The button brush of the window's palette serves as the index cell's background.
    const QBrush fixedCell = palette().button();
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const TokenRow& row = rows[static_cast<std::size_t>(r)];
        // The index column looks like the fixed column it stands for.
        auto* index = new QTableWidgetItem(QString::number(row.index));
        index->setBackground(fixedCell);
        m_sGridParse->setItem(r, 0, index);
        m_sGridParse->setItem(r, 1, new QTableWidgetItem(row.type));
        m_sGridParse->setItem(r, 2, new QTableWidgetItem(row.subtype));
        m_sGridParse->setItem(r, 3, new QTableWidgetItem(row.value));
        m_sGridParse->setItem(r, 4, new QTableWidgetItem(tokenTree(row)));
    }
}

void TFrmParser::keyPressEvent(QKeyEvent* event) {
    // Escape closes the window; every other key goes to QWidget's handling.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFrmParser::showEvent(QShowEvent* event) {
    // The headers are set before the base class handles the show event.
    FormShow();
    QWidget::showEvent(event);
}

void TFrmParser::FormShow() {
    m_sGridParse->setHorizontalHeaderLabels(tokenRowHeaders());
}
