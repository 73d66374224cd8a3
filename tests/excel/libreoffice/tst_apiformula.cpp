// LibreOffice's API formula text turned into Excel's without a remote call, and the formulas
// left to LibreOffice itself.
#include "ApiFormula.h"

#include <QTest>

class TestApiFormula : public QObject {
    Q_OBJECT

private slots:
    void converted_data();
    void converted();
    void leftToLibreOffice_data();
    void leftToLibreOffice();
};

void TestApiFormula::converted_data() {
    QTest::addColumn<QString>("api");
    QTest::addColumn<QString>("excel");
    QTest::newRow("same sheet") << "=SUM(A1:B1)"
                                << "=SUM(A1:B1)";
    QTest::newRow("separators") << "=IF(A1>5;\"ja\";\"nein\")"
                                << "=IF(A1>5,\"ja\",\"nein\")";
    QTest::newRow("separators in strings stay") << "=\"a;b\"&\"c\"\"d;\""
                                                << "=\"a;b\"&\"c\"\"d;\"";
    QTest::newRow("absolute sheet") << "=$Daten.$B$1+A1"
                                    << "=Daten!$B$1+A1";
    QTest::newRow("relative sheet") << "=Daten.A1"
                                    << "=Daten!A1";
    QTest::newRow("range on a sheet") << "=VLOOKUP(MOD(A1;5);$Daten.$A$1:$B$3;2;0)"
                                      << "=VLOOKUP(MOD(A1,5),Daten!$A$1:$B$3,2,0)";
    QTest::newRow("quoted sheet") << "=$'Meine Daten'.A1*2"
                                  << "='Meine Daten'!A1*2";
    QTest::newRow("umlaut sheet") << "=$Übersicht.B2"
                                  << "=Übersicht!B2";
    QTest::newRow("sheet with a number") << "=$Tabelle1.$A1:B$2"
                                         << "=Tabelle1!$A1:B$2";
    QTest::newRow("numbers and operators") << "=-A1^2&\"x\"<>0.5%*1.5E+020/.5"
                                           << "=-A1^2&\"x\"<>0.5%*1.5E+020/.5";
    QTest::newRow("last cell of the grid") << "=IV65535"
                                           << "=IV65535";
    QTest::newRow("nested functions") << "=ROUND(SUMPRODUCT(A1:A3;B1:B3)/COUNT(A1:A3);2)"
                                      << "=ROUND(SUMPRODUCT(A1:A3,B1:B3)/COUNT(A1:A3),2)";
}

void TestApiFormula::converted() {
    QFETCH(QString, api);
    QFETCH(QString, excel);
    const auto converted = lo::excelFormulaFromApi(api);
    QVERIFY(converted.has_value());
    QCOMPARE(*converted, excel);
}

void TestApiFormula::leftToLibreOffice_data() {
    QTest::addColumn<QString>("api");
    QTest::newRow("no formula") << "A1";
    QTest::newRow("empty") << "";
    QTest::newRow("just the sign") << "=";
    QTest::newRow("logical constant") << "=TRUE()";
    QTest::newRow("name that differs") << "=CEILING(A1;1)";
    QTest::newRow("add-in or new function") << "=ORG.OPENOFFICE.WEEKS(A1;A2;0)";
    QTest::newRow("defined name") << "=Umsatz*2";
    QTest::newRow("upper-case name") << "=UMSATZ*2";
    QTest::newRow("3-D range") << "=SUM($Daten.A1:$Summe.A2)";
    QTest::newRow("whole column") << "=SUM(A:A)";
    QTest::newRow("row 65536") << "=SUM(A$1:A$65536)";
    QTest::newRow("column after IV") << "=IW1";
    QTest::newRow("three letters") << "=AAA1";
    QTest::newRow("intersection") << "=A1:A3!A2:B2";
    QTest::newRow("union") << "=SUM(A1~B2)";
    QTest::newRow("array constant") << "=SUM({1;2})";
    QTest::newRow("blank") << "=ROUND(A1 + A2;0)";
    QTest::newRow("error literal") << "=#REF!+1";
    QTest::newRow("deleted sheet") << "=$#REF!.A1";
    QTest::newRow("short sheet name") << "=$Abc.A1";
    QTest::newRow("sheet that reads as a cell") << "=$AB12.A1";
    QTest::newRow("logical sheet name") << "=$True.A1";
    QTest::newRow("quoted sheet without blank") << "=$'Daten-2'.A1";
    QTest::newRow("quoted sheet with quote") << "=$'O''Brien Zahlen'.A1";
    QTest::newRow("open string") << "=\"abc";
    QTest::newRow("range of ranges") << "=SUM(A1:B2:C3)";
    QTest::newRow("range to a function") << "=SUM(A1:INDEX(B1:B3;2))";
    QTest::newRow("bad exponent") << "=1E+";
    QTest::newRow("number glued to a name") << "=1A";
    QTest::newRow("row zero") << "=A0";
    QTest::newRow("array formula") << "{=SUM(A1:A3*B1:B3)}";
}

void TestApiFormula::leftToLibreOffice() {
    QFETCH(QString, api);
    QCOMPARE(lo::excelFormulaFromApi(api), std::nullopt);
}

QTEST_GUILESS_MAIN(TestApiFormula)
#include "tst_apiformula.moc"
