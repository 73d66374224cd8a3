// The grid vocabulary: A1 text both ways at the sheet's edges, and Excel's error values.
#include "A1Text.h"
#include "ErrorCode.h"

#include <QtTest>

using excel::CellArea;
using excel::Grid;
using excel::kWideGrid;
using excel::kXlsGrid;

// Registering both types lets them serve as QTest data columns.
Q_DECLARE_METATYPE(CellArea)
Q_DECLARE_METATYPE(Grid)

class TestGrid : public QObject {
    Q_OBJECT

private slots:
    // Letters count in bijective base 26: 26 is Z, 27 is AA, 702 is ZZ, 703 is AAA. Column 16385
    // is still spelled XFE, so spelling does not check any grid; 0 gives an empty text.
    void columnLetters_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("letters");
        QTest::newRow("first") << 1 << "A";
        QTest::newRow("Z") << 26 << "Z";
        QTest::newRow("after Z") << 27 << "AA";
        QTest::newRow("AZ") << 52 << "AZ";
        QTest::newRow("BA") << 53 << "BA";
        QTest::newRow("last") << 256 << "IV";
        QTest::newRow("ZZ") << 702 << "ZZ";
        QTest::newRow("three letters") << 703 << "AAA";
        QTest::newRow("last of the wide grid") << 16384 << "XFD";
        QTest::newRow("beyond every grid still spelled") << 16385 << "XFE";
        QTest::newRow("none") << 0 << "";
    }
    void columnLetters() {
        QFETCH(int, column);
        QFETCH(QString, letters);
        QCOMPARE(excel::columnLetters(column), letters);
    }

    // Written as Excel writes Range.Address, whole rows and columns by the sheet's grid; cells
    // and blocks read back as the same area.
    void address_data() {
        // CellArea is written as first row, first column, last row, last column, so {2, 2, 5, 4}
        // is B2:D5. Whole rows, whole columns and the whole sheet do not read back, because
        // parseA1 refuses the "$2:$3" and "$B:$C" forms.
        QTest::addColumn<Grid>("grid");
        QTest::addColumn<CellArea>("area");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readsBack");
        QTest::newRow("cell") << kXlsGrid << CellArea{2, 2, 2, 2} << "$B$2" << true;
        QTest::newRow("block") << kXlsGrid << CellArea{2, 2, 5, 4} << "$B$2:$D$5" << true;
        QTest::newRow("last cell")
            << kXlsGrid << CellArea{65536, 256, 65536, 256} << "$IV$65536" << true;
        // Ending one row short of 65536 keeps the area a block, so only an area reaching both
        // edges of the grid collapses into a column form.
        QTest::newRow("row 1 to 65535 stays a block")
            << kXlsGrid << CellArea{1, 1, 65535, 1} << "$A$1:$A$65535" << true;
        QTest::newRow("whole sheet") << kXlsGrid << kXlsGrid.wholeSheet() << "$1:$65536" << false;
        QTest::newRow("whole rows") << kXlsGrid << CellArea{2, 1, 3, 256} << "$2:$3" << false;
        QTest::newRow("whole columns") << kXlsGrid << CellArea{1, 2, 65536, 3} << "$B:$C" << false;
        QTest::newRow("wide: last cell")
            << kWideGrid << CellArea{1048576, 16384, 1048576, 16384} << "$XFD$1048576" << true;
        // The .xls sheet's full size is a plain block on the wide grid, because the wide grid's
        // edges lie farther out.
        QTest::newRow("wide: the .xls sheet is a block")
            << kWideGrid << kXlsGrid.wholeSheet() << "$A$1:$IV$65536" << true;
        QTest::newRow("wide: beyond IV65536")
            << kWideGrid << CellArea{5, 27, 70000, 257} << "$AA$5:$IW$70000" << true;
        QTest::newRow("wide: whole sheet")
            << kWideGrid << kWideGrid.wholeSheet() << "$1:$1048576" << false;
        QTest::newRow("wide: whole rows")
            << kWideGrid << CellArea{2, 1, 3, 16384} << "$2:$3" << false;
        QTest::newRow("wide: whole column")
            << kWideGrid << CellArea{1, 1, 1048576, 1} << "$A:$A" << false;
    }
    // The address is checked first, and only areas written as cells or blocks are parsed back.
    void address() {
        QFETCH(Grid, grid);
        QFETCH(CellArea, area);
        QFETCH(QString, text);
        QFETCH(bool, readsBack);
        QCOMPARE(excel::absoluteAddress(area, grid), text);
        if (readsBack)
            QCOMPARE(excel::parseA1(text, grid), std::optional<CellArea>(area));
    }

    // Corners come out ordered whichever way they are given: "B5:D2" gives rows 2 to 5 and columns
    // 2 to 4, the same area as "B2:D5".
    void parse_data() {
        QTest::addColumn<Grid>("grid");
        QTest::addColumn<QString>("text");
        QTest::addColumn<CellArea>("area");
        QTest::newRow("relative") << kXlsGrid << "B2" << CellArea{2, 2, 2, 2};
        QTest::newRow("mixed") << kXlsGrid << "$B2:C$3" << CellArea{2, 2, 3, 3};
        QTest::newRow("lower case") << kXlsGrid << "b2:d5" << CellArea{2, 2, 5, 4};
        QTest::newRow("corners in any order") << kXlsGrid << "D5:B2" << CellArea{2, 2, 5, 4};
        QTest::newRow("crossed corners") << kXlsGrid << "B5:D2" << CellArea{2, 2, 5, 4};
        QTest::newRow("blanks around") << kXlsGrid << "  A1 " << CellArea{1, 1, 1, 1};
        // Leading zeros in the row are skipped, so "A000000065536" is row 65536 and still lies
        // inside the .xls grid.
        QTest::newRow("leading zeros") << kXlsGrid << "A0001" << CellArea{1, 1, 1, 1};
        QTest::newRow("many leading zeros")
            << kXlsGrid << "A000000065536" << CellArea{65536, 1, 65536, 1};
        QTest::newRow("last cell") << kXlsGrid << "iv65536" << CellArea{65536, 256, 65536, 256};
        QTest::newRow("wide: after IV") << kWideGrid << "IW1" << CellArea{1, 257, 1, 257};
        QTest::newRow("wide: three letters") << kWideGrid << "$AAA$1" << CellArea{1, 703, 1, 703};
        QTest::newRow("wide: below row 65536")
            << kWideGrid << "AA70000" << CellArea{70000, 27, 70000, 27};
        QTest::newRow("wide: last cell")
            << kWideGrid << "xfd1048576" << CellArea{1048576, 16384, 1048576, 16384};
    }
    void parse() {
        QFETCH(Grid, grid);
        QFETCH(QString, text);
        QFETCH(CellArea, area);
        QCOMPARE(excel::parseA1(text, grid), std::optional<CellArea>(area));
    }

    // What the wide grid refuses the .xls grid refuses too; rows marked .xls are cells only the
    // wide grid has.
    void parseRefuses_data() {
        QTest::addColumn<Grid>("grid");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << kWideGrid << "";
        QTest::newRow("blank") << kWideGrid << "  ";
        QTest::newRow("letters only") << kWideGrid << "B";
        QTest::newRow("digits only") << kWideGrid << "12";
        QTest::newRow("row 0") << kWideGrid << "A0";
        QTest::newRow(".xls: row beyond") << kXlsGrid << "A65537";
        QTest::newRow(".xls: column beyond") << kXlsGrid << "IW1";
        QTest::newRow(".xls: three letters") << kXlsGrid << "AAA1";
        QTest::newRow("row beyond") << kWideGrid << "A1048577";
        // A row too large for any integer must be refused rather than wrap around into a valid
        // row.
        QTest::newRow("huge row") << kWideGrid << "A99999999999999999999";
        QTest::newRow("column beyond") << kWideGrid << "XFE1";
        QTest::newRow("four letters") << kWideGrid << "AAAA1";
        QTest::newRow("many letters") << kWideGrid << QString(40, u'Z') + "1";
        QTest::newRow("two dollars") << kWideGrid << "$$A1";
        QTest::newRow("dollar at the end") << kWideGrid << "A1$";
        QTest::newRow("open area") << kWideGrid << "A1:";
        QTest::newRow("three corners") << kWideGrid << "A1:B2:C3";
        QTest::newRow("whole column") << kWideGrid << "A:A";
        QTest::newRow("whole row") << kWideGrid << "1:1";
        QTest::newRow("R1C1") << kWideGrid << "R1C1";
        QTest::newRow("sheet name") << kWideGrid << "Daten!A1";
        QTest::newRow("blank inside") << kWideGrid << "A 1";
        QTest::newRow("dotless i reads as no letter") << kWideGrid << QString(QChar(0x0131)) + "V1";
        QTest::newRow("long s reads as no letter") << kWideGrid << QString(QChar(0x017F)) + "1";
        QTest::newRow("fullwidth digit") << kWideGrid << QString("A") + QChar(0xFF11);
        QTest::newRow("Arabic-Indic digit") << kWideGrid << QString("A") + QChar(0x0661);
    }
    void parseRefuses() {
        QFETCH(Grid, grid);
        QFETCH(QString, text);
        QVERIFY(!excel::parseA1(text, grid));
    }

    // Each error appears three ways: its code, the byte it is stored as, and its text. All three
    // must map onto one another both ways.
    void errors_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << excel::xlerr::Null << 0x00 << "#NULL!";
        QTest::newRow("div0") << excel::xlerr::Div0 << 0x07 << "#DIV/0!";
        QTest::newRow("value") << excel::xlerr::Value << 0x0F << "#VALUE!";
        QTest::newRow("ref") << excel::xlerr::Ref << 0x17 << "#REF!";
        QTest::newRow("name") << excel::xlerr::Name << 0x1D << "#NAME?";
        QTest::newRow("num") << excel::xlerr::Num << 0x24 << "#NUM!";
        QTest::newRow("n/a") << excel::xlerr::NA << 0x2A << "#N/A";
    }
    void errors() {
        QFETCH(int, code);
        QFETCH(int, byte);
        QFETCH(QString, text);
        QCOMPARE(excel::errorCodeFromByte(byte), code);
        QCOMPARE(excel::errorText(code), text);
        QCOMPARE(excel::errorCode(text), code);
        // Reading an error text ignores case, so "#div/0!" gives the same code as "#DIV/0!".
        QCOMPARE(excel::errorCode(text.toLower()), code);
        // kLongestErrorText must bound every known error text.
        QVERIFY(text.size() <= excel::kLongestErrorText);
    }

    // Texts that look almost like an error, lack its closing mark, or come from a later Excel read
    // as code 0.
    void unknownErrors_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("hash alone") << "#";
        QTest::newRow("without the mark") << "#N/A!";
        QTest::newRow("cut") << "#DIV/0";
        QTest::newRow("later Excel's") << "#GETTING_DATA";
        QTest::newRow("blank inside") << "#N /A";
        QTest::newRow("non-ASCII look-alike") << QString("#NAME") + QChar(0xFF1F);
    }
    void unknownErrors() {
        QFETCH(QString, text);
        QCOMPARE(excel::errorCode(text), 0);
    }

    // Code 0, a byte that is not in the table, and an unknown number all get an empty text.
    void unknownCodesHaveNoText() {
        QVERIFY(excel::errorText(0).isEmpty());
        QVERIFY(excel::errorText(excel::errorCodeFromByte(0x2B)).isEmpty());
        QVERIFY(excel::errorText(2001).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestGrid)
#include "tst_grid.moc"
