// The grid vocabulary: A1 text both ways at the sheet's edges, and Excel's error values.
#include "A1Text.h"
#include "ErrorCode.h"

#include <QtTest>

using excel::CellArea;

Q_DECLARE_METATYPE(CellArea)

class TestGrid : public QObject {
    Q_OBJECT

private slots:
    void columnLetters_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("letters");
        QTest::newRow("first") << 1 << "A";
        QTest::newRow("Z") << 26 << "Z";
        QTest::newRow("after Z") << 27 << "AA";
        QTest::newRow("AZ") << 52 << "AZ";
        QTest::newRow("BA") << 53 << "BA";
        QTest::newRow("last") << 256 << "IV";
        QTest::newRow("beyond the grid still spelled") << 16384 << "XFD";
        QTest::newRow("none") << 0 << "";
    }
    void columnLetters() {
        QFETCH(int, column);
        QFETCH(QString, letters);
        QCOMPARE(excel::columnLetters(column), letters);
    }

    // Written as Excel writes Range.Address; cells and blocks read back as the same area.
    void address_data() {
        QTest::addColumn<CellArea>("area");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readsBack");
        QTest::newRow("cell") << CellArea{2, 2, 2, 2} << "$B$2" << true;
        QTest::newRow("block") << CellArea{2, 2, 5, 4} << "$B$2:$D$5" << true;
        QTest::newRow("last cell") << CellArea{65536, 256, 65536, 256} << "$IV$65536" << true;
        QTest::newRow("row 1 to 65535 stays a block")
            << CellArea{1, 1, 65535, 1} << "$A$1:$A$65535" << true;
        QTest::newRow("whole sheet") << excel::kWholeSheet << "$1:$65536" << false;
        QTest::newRow("whole rows") << CellArea{2, 1, 3, 256} << "$2:$3" << false;
        QTest::newRow("whole columns") << CellArea{1, 2, 65536, 3} << "$B:$C" << false;
    }
    void address() {
        QFETCH(CellArea, area);
        QFETCH(QString, text);
        QFETCH(bool, readsBack);
        QCOMPARE(excel::absoluteAddress(area), text);
        if (readsBack)
            QCOMPARE(excel::parseA1(text), std::optional<CellArea>(area));
    }

    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<CellArea>("area");
        QTest::newRow("relative") << "B2" << CellArea{2, 2, 2, 2};
        QTest::newRow("mixed") << "$B2:C$3" << CellArea{2, 2, 3, 3};
        QTest::newRow("lower case") << "b2:d5" << CellArea{2, 2, 5, 4};
        QTest::newRow("corners in any order") << "D5:B2" << CellArea{2, 2, 5, 4};
        QTest::newRow("crossed corners") << "B5:D2" << CellArea{2, 2, 5, 4};
        QTest::newRow("blanks around") << "  A1 " << CellArea{1, 1, 1, 1};
        QTest::newRow("leading zeros") << "A0001" << CellArea{1, 1, 1, 1};
        QTest::newRow("many leading zeros") << "A000000065536" << CellArea{65536, 1, 65536, 1};
        QTest::newRow("last cell") << "iv65536" << CellArea{65536, 256, 65536, 256};
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(CellArea, area);
        QCOMPARE(excel::parseA1(text), std::optional<CellArea>(area));
    }

    void parseRefuses_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "  ";
        QTest::newRow("letters only") << "B";
        QTest::newRow("digits only") << "12";
        QTest::newRow("row 0") << "A0";
        QTest::newRow("row beyond") << "A65537";
        QTest::newRow("huge row") << "A99999999999999999999";
        QTest::newRow("column beyond") << "IW1";
        QTest::newRow("four letters") << "AAAA1";
        QTest::newRow("many letters") << QString(40, u'Z') + "1";
        QTest::newRow("two dollars") << "$$A1";
        QTest::newRow("dollar at the end") << "A1$";
        QTest::newRow("open area") << "A1:";
        QTest::newRow("three corners") << "A1:B2:C3";
        QTest::newRow("whole column") << "A:A";
        QTest::newRow("whole row") << "1:1";
        QTest::newRow("R1C1") << "R1C1";
        QTest::newRow("sheet name") << "Daten!A1";
        QTest::newRow("blank inside") << "A 1";
        QTest::newRow("dotless i reads as no letter") << QString(QChar(0x0131)) + "V1";
        QTest::newRow("long s reads as no letter") << QString(QChar(0x017F)) + "1";
        QTest::newRow("fullwidth digit") << QString("A") + QChar(0xFF11);
        QTest::newRow("Arabic-Indic digit") << QString("A") + QChar(0x0661);
    }
    void parseRefuses() {
        QFETCH(QString, text);
        QVERIFY(!excel::parseA1(text));
    }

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
        QCOMPARE(excel::errorCode(text.toLower()), code);
        QVERIFY(text.size() <= excel::kLongestErrorText);
    }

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

    void unknownCodesHaveNoText() {
        QVERIFY(excel::errorText(0).isEmpty());
        QVERIFY(excel::errorText(excel::errorCodeFromByte(0x2B)).isEmpty());
        QVERIFY(excel::errorText(2001).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestGrid)
#include "tst_grid.moc"
