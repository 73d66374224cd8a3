#include "ExcelFormula.h"
#include "TokenRows.h"

#include <QtTest>

class TestTokenRows : public QObject {
    Q_OBJECT

private slots:
    void tree_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("function") << "=SUM(A1:B2)*2"
                                  << QStringList{"|SUM", "| |A1:B2", "|", "|*", "|2"};
        QTest::newRow("array constant")
            << "={1,2;3,4}"
            << QStringList{"|ARRAY", "| |ARRAYROW", "| | |1", "| | |,", "| | |2", "| |",
                           "| |,",   "| |ARRAYROW", "| | |3", "| | |,", "| | |4", "| |",
                           "|"};
        QTest::newRow("unclosed start keeps the rest indented")
            << "=SUM(1,(2" << QStringList{"|SUM", "| |1", "| |,", "| |", "| | |2"};
        QTest::newRow("stray closer") << "=1)+2" << QStringList{"|1", "|+", "|2"};
    }
    void tree() {
        QFETCH(QString, formula);
        QFETCH(QStringList, expected);
        QStringList tree;
        for (const TokenRow& row : tokenRows(TExcelFormula(formula)))
            tree << tokenTree(row);
        QCOMPARE(tree, expected);
    }

    void rowCells() {
        const std::vector<TokenRow> rows = tokenRows(TExcelFormula(QStringLiteral("=SUM(1,2)")));
        QCOMPARE(rows.size(), std::size_t(5));
        QCOMPARE(rows[0].index, 1);
        QCOMPARE(rows[0].type, QStringLiteral("Function"));
        QCOMPARE(rows[0].subtype, QStringLiteral("Start"));
        QCOMPARE(rows[0].value, QStringLiteral("SUM"));
        QCOMPARE(rows[2].index, 3);
        QCOMPARE(rows[2].type, QStringLiteral("Argument"));
        QCOMPARE(rows[2].subtype, QString());
        QCOMPARE(rows[2].value, QStringLiteral(","));
        QCOMPARE(rows[4].index, 5);
    }
};

QTEST_APPLESS_MAIN(TestTokenRows)
#include "tst_tokenrows.moc"
