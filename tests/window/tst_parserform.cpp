/*
 * Tests TFrmParser's token grid: fixed window and column sizes, the headers, the rows
 * doParseFormel writes for a formula, and that each parse replaces the rows of the previous one.
 * Three helpers read the grid back as text. They turn missing items into empty strings, so cleared
 * cells compare equal to empty ones. Further cases cover input without a leading equals sign, an
 * empty formula that throws, and closing, which hides the form instead of deleting it.
 */
#include "ParserForm.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableWidget>
#include <QtTest>
#include <stdexcept>

namespace {

// A cell without an item reads as an empty string.
QString cell(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

QStringList column(const QTableWidget* grid, int c) {
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r)
        texts << cell(grid, r, c);
    return texts;
}

// Header items may be absent; such columns read as empty strings.
QStringList headers(const QTableWidget* grid) {
    QStringList texts;
    for (int c = 0; c < grid->columnCount(); ++c)
        texts << (grid->horizontalHeaderItem(c) ? grid->horizontalHeaderItem(c)->text()
                                                : QString());
    return texts;
}

} // namespace

class TestParserForm : public QObject {
    Q_OBJECT

private slots:
    void layout() {
        TFrmParser form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Excel Formula Parser"));
        QCOMPARE(form.size(), QSize(699, 810));
        QCOMPARE(form.font().pixelSize(), 11);
        const QTableWidget* grid = form.grid();
        QCOMPARE(grid->columnCount(), 5);
        // Designed column widths, index for index.
        const int widths[] = {64, 128, 135, 132, 234};
        for (int c = 0; c < 5; ++c)
            QCOMPARE(grid->columnWidth(c), widths[c]);
        QCOMPARE(grid->font().pixelSize(), 11);
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    void headersAfterShow() {
        TFrmParser form;
        // The headers are read after show, with a parse done before it.
        form.doParseFormel(QStringLiteral("=SUM(A1:B2)*2"));
        form.show();
        QCOMPARE(headers(form.grid()),
                 QStringList({"Index", "Type", "Subtype", "Token", "Token Tree"}));
    }

    void fillsRows() {
        TFrmParser form;
        form.doParseFormel(QStringLiteral("=SUM(A1,2)"));
        const QTableWidget* grid = form.grid();
        QCOMPARE(grid->rowCount(), 5);
        // "=SUM(A1,2)" yields five tokens: the function start, A1 as a range, the comma as an
        // argument separator, 2 as a number and the function stop; the index counts from 1.
        QCOMPARE(column(grid, 0), QStringList({"1", "2", "3", "4", "5"}));
        QCOMPARE(column(grid, 1),
                 QStringList({"Function", "Operand", "Argument", "Operand", "Function"}));
        QCOMPARE(column(grid, 2), QStringList({"Start", "Range", "", "Number", "Stop"}));
        QCOMPARE(column(grid, 3), QStringList({"SUM", "A1", ",", "2", ""}));
        // The tree column prefixes each token with "|" and one "| " more per nesting level, so SUM
        // reads "|SUM" and A1 inside it reads "| |A1".
        QCOMPARE(column(grid, 4), QStringList({"|SUM", "| |A1", "| |,", "| |2", "|"}));
    }

    void secondParseLeavesNothingOfTheFirst() {
        TFrmParser form;
        form.doParseFormel(QStringLiteral("=IF(A1>=1,TRUE,#N/A)"));
        // The space between two ranges is a token of its own with empty text, subtype
        // Intersection, giving three rows in place of the first parse's longer result.
        form.doParseFormel(QStringLiteral("=A1 B1"));
        const QTableWidget* grid = form.grid();
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(column(grid, 3), QStringList({"A1", "", "B1"}));
        QCOMPARE(column(grid, 2), QStringList({"Range", "Intersection", "Range"}));
    }

    void textWithoutTokensLeavesNoDataRow() {
        TFrmParser form;
        form.doParseFormel(QStringLiteral("=SUM(A1:B2)*2"));
        // Text without a leading "=" yields no tokens, and the rows left by the previous parse are
        // removed as well.
        form.doParseFormel(QStringLiteral("SUM(1)"));
        QCOMPARE(form.grid()->rowCount(), 0);
    }

    void emptyFormulaEmptiesDataRows() {
        TFrmParser form;
        form.doParseFormel(QStringLiteral("=SUM(A1:B2)*2"));
        form.show();
        try {
            form.doParseFormel(QString());
            QFAIL("no error");
        } catch (const std::invalid_argument& e) {
            // QCOMPARE on two C strings compares their contents, not their addresses.
            QCOMPARE(e.what(), "formula");
        }
        const QTableWidget* grid = form.grid();
        // The five rows from the previous parse remain after the throw, but every cell in them is
        // empty and the headers stay in place.
        QCOMPARE(grid->rowCount(), 5);
        for (int c = 0; c < 5; ++c)
            QCOMPARE(column(grid, c), QStringList(5, QString()));
        QCOMPARE(headers(grid), QStringList({"Index", "Type", "Subtype", "Token", "Token Tree"}));
    }

    void closeHidesAndIsReused() {
        // QPointer becomes null if the form is deleted, which is how the test detects deletion.
        QPointer<TFrmParser> form = new TFrmParser;
        form->doParseFormel(QStringLiteral("=SUM(A1:B2)*2"));
        form->show();
        QVERIFY(form->close());
        // Sending the posted DeferredDelete events makes a deleteLater from closing take effect
        // now; the form must still exist afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(form);
        QVERIFY(form->isHidden());
        QCOMPARE(form->grid()->rowCount(), 5);

        form->doParseFormel(QStringLiteral("=-A1"));
        form->show();
        QVERIFY(form->isVisible());
        QCOMPARE(column(form->grid(), 3), QStringList({"-", "A1"}));
        // The form has no parent, so the test deletes it itself.
        delete form;
    }
};

QTEST_MAIN(TestParserForm)
#include "tst_parserform.moc"
