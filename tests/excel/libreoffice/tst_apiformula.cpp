// LibreOffice's API formula text turned into Excel's without a remote call, and the formulas
// left to LibreOffice itself.
#include "ApiFormula.h"

#include <QTest>

// Registers Grid as a metatype so that it can serve as a QTest data column.
Q_DECLARE_METATYPE(excel::Grid)

class TestApiFormula : public QObject {
    Q_OBJECT

private slots:
    void converted_data();
    void converted();
    void leftToLibreOffice_data();
    void leftToLibreOffice();
};

// Each row pairs LibreOffice's API text with Excel's: ';' becomes ',', and the sheet reference in
// $Daten.$B$1 loses the sheet's $ and takes '!', giving Daten!$B$1, while the cell's $ signs stay
// as they are.
void TestApiFormula::converted_data() {
    QTest::addColumn<excel::Grid>("grid");
    QTest::addColumn<QString>("api");
    QTest::addColumn<QString>("excel");
    QTest::newRow("same sheet") << excel::kXlsGrid << "=SUM(A1:B1)"
                                << "=SUM(A1:B1)";
    QTest::newRow("separators") << excel::kXlsGrid << "=IF(A1>5;\"ja\";\"nein\")"
                                << "=IF(A1>5,\"ja\",\"nein\")";
    // Inside a string literal, even one with a doubled quote, a ';' is text and is not turned into
    // a comma.
    QTest::newRow("separators in strings stay") << excel::kXlsGrid << "=\"a;b\"&\"c\"\"d;\""
                                                << "=\"a;b\"&\"c\"\"d;\"";
    QTest::newRow("absolute sheet") << excel::kXlsGrid << "=$Daten.$B$1+A1"
                                    << "=Daten!$B$1+A1";
    QTest::newRow("relative sheet") << excel::kXlsGrid << "=Daten.A1"
                                    << "=Daten!A1";
    QTest::newRow("range on a sheet")
        << excel::kXlsGrid << "=VLOOKUP(MOD(A1;5);$Daten.$A$1:$B$3;2;0)"
        << "=VLOOKUP(MOD(A1,5),Daten!$A$1:$B$3,2,0)";
    QTest::newRow("quoted sheet") << excel::kXlsGrid << "=$'Meine Daten'.A1*2"
                                  << "='Meine Daten'!A1*2";
    QTest::newRow("umlaut sheet") << excel::kXlsGrid << "=$Übersicht.B2"
                                  << "=Übersicht!B2";
    QTest::newRow("sheet with a number") << excel::kXlsGrid << "=$Tabelle1.$A1:B$2"
                                         << "=Tabelle1!$A1:B$2";
    QTest::newRow("numbers and operators") << excel::kXlsGrid << "=-A1^2&\"x\"<>0.5%*1.5E+020/.5"
                                           << "=-A1^2&\"x\"<>0.5%*1.5E+020/.5";
    // IV65535 is the largest reference accepted under kXlsGrid; IW1 and row 65536 appear among the
    // declined rows below.
    QTest::newRow("last cell of the grid") << excel::kXlsGrid << "=IV65535"
                                           << "=IV65535";
    QTest::newRow("nested functions")
        << excel::kXlsGrid << "=ROUND(SUMPRODUCT(A1:A3;B1:B3)/COUNT(A1:A3);2)"
        << "=ROUND(SUMPRODUCT(A1:A3,B1:B3)/COUNT(A1:A3),2)";
    // An .xlsx or .ods: three letters up to XFD, rows up to the last but one.
    QTest::newRow("wide: after IV") << excel::kWideGrid << "=IW1"
                                    << "=IW1";
    QTest::newRow("wide: last column") << excel::kWideGrid << "=$XFD$1048575*2"
                                       << "=$XFD$1048575*2";
    QTest::newRow("wide: on other sheets") << excel::kWideGrid << "=$Zeilen.AA70000+$Spalten.IW5"
                                           << "=Zeilen!AA70000+Spalten!IW5";
    // A formula that is valid for the smaller grid converts the same way under kWideGrid.
    QTest::newRow("wide: .xls formula") << excel::kWideGrid << "=SUM(A1:B1;$Daten.$B$1)"
                                        << "=SUM(A1:B1,Daten!$B$1)";
}

void TestApiFormula::converted() {
    QFETCH(excel::Grid, grid);
    QFETCH(QString, api);
    QFETCH(QString, excel);
    // has_value is checked before the dereference, so a declined formula fails the test instead of
    // reading an empty optional.
    const auto converted = lo::excelFormulaFromApi(api, grid);
    QVERIFY(converted.has_value());
    QCOMPARE(*converted, excel);
}

// Every row here must give std::nullopt: texts without a leading '=', constructs with no
// conversion here, references outside the grid, and the sheet names listed as declined.
void TestApiFormula::leftToLibreOffice_data() {
    QTest::addColumn<excel::Grid>("grid");
    QTest::addColumn<QString>("api");
    QTest::newRow("no formula") << excel::kXlsGrid << "A1";
    QTest::newRow("empty") << excel::kXlsGrid << "";
    QTest::newRow("just the sign") << excel::kXlsGrid << "=";
    QTest::newRow("logical constant") << excel::kXlsGrid << "=TRUE()";
    QTest::newRow("name that differs") << excel::kXlsGrid << "=CEILING(A1;1)";
    QTest::newRow("add-in or new function") << excel::kXlsGrid << "=ORG.OPENOFFICE.WEEKS(A1;A2;0)";
    QTest::newRow("defined name") << excel::kXlsGrid << "=Umsatz*2";
    QTest::newRow("upper-case name") << excel::kXlsGrid << "=UMSATZ*2";
    QTest::newRow("3-D range") << excel::kXlsGrid << "=SUM($Daten.A1:$Summe.A2)";
    QTest::newRow("whole column") << excel::kXlsGrid << "=SUM(A:A)";
    // Row 65536 is declined under kXlsGrid, one row past the IV65535 accepted in converted_data.
    QTest::newRow("row 65536") << excel::kXlsGrid << "=SUM(A$1:A$65536)";
    QTest::newRow("column after IV") << excel::kXlsGrid << "=IW1";
    QTest::newRow("three letters") << excel::kXlsGrid << "=AAA1";
    QTest::newRow("intersection") << excel::kXlsGrid << "=A1:A3!A2:B2";
    QTest::newRow("union") << excel::kXlsGrid << "=SUM(A1~B2)";
    QTest::newRow("array constant") << excel::kXlsGrid << "=SUM({1;2})";
    QTest::newRow("blank") << excel::kXlsGrid << "=ROUND(A1 + A2;0)";
    QTest::newRow("error literal") << excel::kXlsGrid << "=#REF!+1";
    QTest::newRow("deleted sheet") << excel::kXlsGrid << "=$#REF!.A1";
    // A short plain sheet name is declined; the last row declines it under the wide grid as well.
    QTest::newRow("short sheet name") << excel::kXlsGrid << "=$Abc.A1";
    QTest::newRow("sheet that reads as a cell") << excel::kXlsGrid << "=$AB12.A1";
    QTest::newRow("logical sheet name") << excel::kXlsGrid << "=$True.A1";
    QTest::newRow("quoted sheet without blank") << excel::kXlsGrid << "=$'Daten-2'.A1";
    QTest::newRow("quoted sheet with quote") << excel::kXlsGrid << "=$'O''Brien Zahlen'.A1";
    // An unterminated string literal is declined rather than passed on.
    QTest::newRow("open string") << excel::kXlsGrid << "=\"abc";
    QTest::newRow("range of ranges") << excel::kXlsGrid << "=SUM(A1:B2:C3)";
    QTest::newRow("range to a function") << excel::kXlsGrid << "=SUM(A1:INDEX(B1:B3;2))";
    QTest::newRow("bad exponent") << excel::kXlsGrid << "=1E+";
    QTest::newRow("number glued to a name") << excel::kXlsGrid << "=1A";
    QTest::newRow("row zero") << excel::kXlsGrid << "=A0";
    // An array formula comes wrapped in braces, so it does not start with '='.
    QTest::newRow("array formula") << excel::kXlsGrid << "{=SUM(A1:A3*B1:B3)}";
    QTest::newRow("wide: column after XFD") << excel::kWideGrid << "=XFE1";
    QTest::newRow("wide: four letters") << excel::kWideGrid << "=AAAA1";
    // Row 1048576 is declined under kWideGrid, just as row 65536 is under kXlsGrid; the accepted
    // wide rows stop at 1048575.
    QTest::newRow("wide: last row") << excel::kWideGrid << "=SUM(A$1:A$1048576)";
    QTest::newRow("wide: beyond the last row") << excel::kWideGrid << "=A1048577";
    QTest::newRow("wide: three-letter sheet") << excel::kWideGrid << "=$Abc.A1";
}

void TestApiFormula::leftToLibreOffice() {
    QFETCH(excel::Grid, grid);
    QFETCH(QString, api);
    // Comparing the whole optional with std::nullopt fails whenever any conversion is produced.
    QCOMPARE(lo::excelFormulaFromApi(api, grid), std::nullopt);
}

// Runs the slots with a non-GUI application object; nothing in these tests starts an engine.
QTEST_GUILESS_MAIN(TestApiFormula)
#include "tst_apiformula.moc"
