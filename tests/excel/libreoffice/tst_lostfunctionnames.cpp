// Calls LibreOffice printed without their function's name, given their names back from the file.
#include "LostFunctionNames.h"

#include <QtTest>

class TestLostFunctionNames : public QObject {
    Q_OBJECT

private slots:
    void restores_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two arguments")
            << "=(#NAME?,B1,C1)" << QStringList{"MYFUNC"} << "=MYFUNC(B1,C1)";
        QTest::newRow("no argument") << "=(#NAME?)" << QStringList{"JETZT"} << "=JETZT()";
        QTest::newRow("in order, nested and in an expression")
            << "=1+(#NAME?,(#NAME?,A1),2)*2" << QStringList{"AUSSEN", "INNEN"}
            << "=1+AUSSEN(INNEN(A1),2)*2";
        QTest::newRow("inside a built-in call")
            << "=SUM((#NAME?,A1),1)" << QStringList{"F"} << "=SUM(F(A1),1)";
        QTest::newRow("texts and quoted sheet names are no calls")
            << "=(#NAME?,\"(#NAME?,\",'(#NAME?,x'!A1)" << QStringList{"F"}
            << "=F(\"(#NAME?,\",'(#NAME?,x'!A1)";
        QTest::newRow("a built-in call whose first argument is #NAME? stays")
            << "=SUM(#NAME?,A1)" << QStringList{"F"} << "=SUM(#NAME?,A1)";
        QTest::newRow("more calls than names: left as it is")
            << "=(#NAME?,A1)+(#NAME?,B1)" << QStringList{"F"} << "=(#NAME?,A1)+(#NAME?,B1)";
        QTest::newRow("more names than calls: left as it is")
            << "=(#NAME?,A1)" << QStringList{"F", "G"} << "=(#NAME?,A1)";
        QTest::newRow("a lone #NAME? in brackets is a call")
            << "=(#NAME?)+1" << QStringList{"F"} << "=F()+1";
        QTest::newRow("#NAME? as an operand is none")
            << "=(#NAME?+1)" << QStringList{"F"} << "=(#NAME?+1)";
    }
    void restores() {
        QFETCH(QString, formula);
        QFETCH(QStringList, names);
        QTEST(lo::withLostFunctionNames(formula, names), "expected");
    }
};

QTEST_GUILESS_MAIN(TestLostFunctionNames)
#include "tst_lostfunctionnames.moc"
