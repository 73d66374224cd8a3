#include "ExcelFormulaToken.h"

#include <QtTest>

class TestFormulaToken : public QObject {
    Q_OBJECT

private slots:
    void typeString_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expected");
        const char* names[] = {"Noop",       "Operand",        "Function",      "Subexpression",
                               "Argument",   "OperatorPrefix", "OperatorInfix", "OperatorPostfix",
                               "Whitespace", "Unknown"};
        for (int t = 0; t < 10; ++t)
            QTest::addRow("%s", names[t]) << t << QString::fromLatin1(names[t]);
        QTest::newRow("just outside") << 10 << QStringLiteral("Unknown");
        QTest::newRow("largest byte") << 255 << QStringLiteral("Unknown");
    }
    void typeString() {
        QFETCH(int, type);
        QFETCH(QString, expected);
        const TExcelFormulaToken token(QStringLiteral("x"), TExcelFormulaTokenType(type));
        QCOMPARE(token.GetTokenTypeString(), expected);
    }

    void subTypeString_data() {
        QTest::addColumn<int>("subtype");
        QTest::addColumn<QString>("expected");
        const char* names[] = {"",      "Start", "Stop", "Text",          "Number",       "Logical",
                               "Error", "Range", "Math", "Concatenation", "Intersection", "Union"};
        for (int s = 0; s < 12; ++s)
            QTest::addRow("%d %s", s, names[s]) << s << QString::fromLatin1(names[s]);
        QTest::newRow("just outside") << 12 << QStringLiteral("???");
        QTest::newRow("largest byte") << 255 << QStringLiteral("???");
    }
    void subTypeString() {
        QFETCH(int, subtype);
        QFETCH(QString, expected);
        const TExcelFormulaToken token(QString(), enOperand, TExcelFormulaTokenSubtype(subtype));
        QCOMPARE(token.GetTokenSubTypeString(), expected);
    }

    void twoArgumentTokenHasNoSubtype() {
        const TExcelFormulaToken token(QString(), enWhitespace);
        QCOMPARE(token.TokSubType(), enNothing);
        QCOMPARE(token.GetTokenSubTypeString(), QString());
        QVERIFY(token.TokValue().isEmpty());
    }

    void cloneIsSeparate() {
        const TExcelFormulaToken token(QStringLiteral("SUM"), enFunction, enStart);
        const auto clone = token.Clone();
        QCOMPARE(clone->TokValue(), QStringLiteral("SUM"));
        QCOMPARE(clone->TokType(), enFunction);
        QCOMPARE(clone->TokSubType(), enStart);
        clone->SetTokValue(QStringLiteral("AVERAGE"));
        clone->SetTokSubType(enStop);
        QCOMPARE(token.TokValue(), QStringLiteral("SUM"));
        QCOMPARE(token.TokSubType(), enStart);
    }
};

QTEST_APPLESS_MAIN(TestFormulaToken)
#include "tst_formulatoken.moc"
