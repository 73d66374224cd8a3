#pragma once

#include <QWidget>

class QFrame;
class QLineEdit;
class QTableWidget;

// The second window, "Excel Formula Parser": one grid row per token with index, type, subtype,
// value and an indented tree, under the formula parsed. Made once beside the main window; closing
// (also with Escape) only hides it, and the next parse and show reuse it with its grid.
//
// The header texts stand in the grid's horizontal header, which stays on top when the rows
// scroll as a fixed first row would; so data row r (counted from 1) is table row r - 1, and the
// table holds one row per token.
class TFrmParser : public QWidget {
    Q_OBJECT

public:
    explicit TFrmParser(QWidget* parent = nullptr);

    // Fills the grid with the tokens of i_sFormel; the caller shows the window. An empty text
    // throws std::invalid_argument("formula") after the data cells have been emptied.
    void doParseFormel(const QString& i_sFormel);

    QTableWidget* grid() const { return m_sGridParse; }
    // The formula last parsed, above the grid.
    QLineEdit* formula() const { return m_formula; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();

    QFrame* Panel1;
    QLineEdit* m_formula;
    QTableWidget* m_sGridParse;
};
