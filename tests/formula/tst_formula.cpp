#include "ExcelFormula.h"

#include <QLocale>
#include <QtTest>
#include <stdexcept>

namespace {

// A token as "Type:Subtype:value", e.g. "Function:Start:SUM", "Argument::,", "Function:Stop:".
QString render(const TExcelFormulaToken& t) {
    return t.GetTokenTypeString() + u':' + t.GetTokenSubTypeString() + u':' + t.TokValue();
}

QStringList render(const TExcelFormula& formula) {
    QStringList lines;
    for (const auto& token : formula.Tokens())
        lines << render(token);
    return lines;
}

} // namespace

class TestFormula : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void tokens_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QStringList>("expected");

        // The four worked examples.
        QTest::newRow("function times number")
            << "=SUM(A1:B2)*2"
            << QStringList{"Function:Start:SUM", "Operand:Range:A1:B2",
                           "Function:Stop:", "OperatorInfix:Math:*", "Operand:Number:2"};
        QTest::newRow("array constant")
            << "={1,2;3,4}"
            << QStringList{"Function:Start:ARRAY", "Function:Start:ARRAYROW", "Operand:Number:1",
                           "Argument::,",          "Operand:Number:2",        "Function:Stop:",
                           "Argument::,",          "Function:Start:ARRAYROW", "Operand:Number:3",
                           "Argument::,",          "Operand:Number:4",        "Function:Stop:",
                           "Function:Stop:"};
        QTest::newRow("prefix, infix, concatenation")
            << "=-A1+B1&C1"
            << QStringList{"OperatorPrefix::-",
                           "Operand:Range:A1",
                           "OperatorInfix:Math:+",
                           "Operand:Range:B1",
                           "OperatorInfix:Concatenation:&",
                           "Operand:Range:C1"};
        QTest::newRow("comparator, logical, error")
            << "=IF(A1>=1,TRUE,#N/A)"
            << QStringList{"Function:Start:IF", "Operand:Range:A1",   "OperatorInfix:Logical:>=",
                           "Operand:Number:1",  "Argument::,",        "Operand:Logical:TRUE",
                           "Argument::,",       "Operand:Error:#N/A", "Function:Stop:"};

        // Length and leading "=".
        QTest::newRow("two characters") << "=1" << QStringList{};
        QTest::newRow("three characters") << "=12" << QStringList{"Operand:Number:12"};
        QTest::newRow("no equals sign") << "SUM(1)" << QStringList{};
        QTest::newRow("only blanks") << "   " << QStringList{};
        QTest::newRow("control characters trimmed") << "\t=A1 \n"
                                                    << QStringList{"Operand:Range:A1"};

        // Commas.
        QTest::newRow("comma outside brackets")
            << "=A1,B1" << QStringList{"Operand:Range:A1", "Operand:Range:B1"};
        QTest::newRow("union in group")
            << "=(A1,B1)"
            << QStringList{"Subexpression:Start:", "Operand:Range:A1", "OperatorInfix:Union:,",
                           "Operand:Range:B1", "Subexpression:Stop:"};
        QTest::newRow("argument in function")
            << "=SUM(A1,B1)"
            << QStringList{"Function:Start:SUM", "Operand:Range:A1", "Argument::,",
                           "Operand:Range:B1", "Function:Stop:"};

        // Spaces.
        QTest::newRow("intersection")
            << "=A1 B1"
            << QStringList{"Operand:Range:A1", "OperatorInfix:Intersection:", "Operand:Range:B1"};
        QTest::newRow("intersection of ranges")
            << "=A1:B2 C3"
            << QStringList{"Operand:Range:A1:B2",
                           "OperatorInfix:Intersection:", "Operand:Range:C3"};
        QTest::newRow("intersection of groups")
            << "=(A1) (B1)" << QStringList{"Subexpression:Start:", "Operand:Range:A1",
                                           "Subexpression:Stop:",  "OperatorInfix:Intersection:",
                                           "Subexpression:Start:", "Operand:Range:B1",
                                           "Subexpression:Stop:"};
        QTest::newRow("leading space") << "= A1" << QStringList{"Operand:Range:A1"};
        QTest::newRow("spaces before operator")
            << "=A1  +B1"
            << QStringList{"Operand:Range:A1", "OperatorInfix:Math:+", "Operand:Range:B1"};
        QTest::newRow("space before parenthesis")
            << "=SUM (A1)"
            << QStringList{"Operand:Range:SUM", "OperatorInfix:Intersection:",
                           "Subexpression:Start:", "Operand:Range:A1", "Subexpression:Stop:"};
        QTest::newRow("space beside an empty entry")
            << "=1} 2" << QStringList{"Operand:Number:1", "Operand:Number:2"};
        QTest::newRow("tab is no space") << "=A1\tB1" << QStringList{"Operand:Range:A1\tB1"};

        // Signs.
        QTest::newRow("unary plus") << "=+A1" << QStringList{"Operand:Range:A1"};
        QTest::newRow("unary minus")
            << "=-A1" << QStringList{"OperatorPrefix::-", "Operand:Range:A1"};
        QTest::newRow("minus after operator")
            << "=2*-3"
            << QStringList{"Operand:Number:2", "OperatorInfix:Math:*", "OperatorPrefix::-",
                           "Operand:Number:3"};
        QTest::newRow("minus after percent")
            << "=5%-1"
            << QStringList{"Operand:Number:5", "OperatorPostfix::%", "OperatorInfix:Math:-",
                           "Operand:Number:1"};
        QTest::newRow("double minus")
            << "=--1" << QStringList{"OperatorPrefix::-", "OperatorPrefix::-", "Operand:Number:1"};
        QTest::newRow("plus then minus")
            << "=+-1" << QStringList{"OperatorPrefix::-", "Operand:Number:1"};

        // Numbers and exponents.
        QTest::newRow("exponent") << "=1.5E+3" << QStringList{"Operand:Number:1.5E+3"};
        QTest::newRow("lower-case exponent")
            << "=1.5e+3"
            << QStringList{"Operand:Range:1.5e", "OperatorInfix:Math:+", "Operand:Number:3"};
        QTest::newRow("exponent after leading zero")
            << "=0.5E-3"
            << QStringList{"Operand:Range:0.5E", "OperatorInfix:Math:-", "Operand:Number:3"};
        QTest::newRow("line break before exponent sign")
            << "=1E\n+3"
            << QStringList{"Operand:Range:1E\n", "OperatorInfix:Math:+", "Operand:Number:3"};
        QTest::newRow("exponent without sign") << "=2E5" << QStringList{"Operand:Number:2E5"};

        // Comparators.
        QTest::newRow("comparator")
            << "=A1<>B1"
            << QStringList{"Operand:Range:A1", "OperatorInfix:Logical:<>", "Operand:Range:B1"};
        QTest::newRow("comparator at the end")
            << "=A1>="
            << QStringList{"Operand:Range:A1", "OperatorInfix:Logical:>",
                           "OperatorInfix:Logical:="};

        // Texts, sheet names, workbook brackets.
        QTest::newRow("empty text") << "=\"\"" << QStringList{"Operand:Text:"};
        QTest::newRow("doubled quote") << "=\"a\"\"b\"" << QStringList{"Operand:Text:a\"b"};
        QTest::newRow("doubled quote before the closing one")
            << "=A1&\"a\"\"\""
            << QStringList{"Operand:Range:A1", "OperatorInfix:Concatenation:&", "Operand:Text:a\""};
        QTest::newRow("doubled quote at the very end")
            << "=\"a\"\"" << QStringList{"Operand:Text:a"};
        QTest::newRow("unterminated text") << "=\"abc" << QStringList{"Operand:Range:abc"};
        QTest::newRow("text after name")
            << "=abc\"def\"" << QStringList{"Unknown::abc", "Operand:Text:def"};
        QTest::newRow("quoted sheet") << "='It''s'!A1" << QStringList{"Operand:Range:It's!A1"};
        QTest::newRow("sheet with blank")
            << "='My Sheet'!A1+1"
            << QStringList{"Operand:Range:My Sheet!A1", "OperatorInfix:Math:+", "Operand:Number:1"};
        QTest::newRow("workbook brackets")
            << "=[Book1]Sheet1!A1" << QStringList{"Operand:Range:[Book1]Sheet1!A1"};
        QTest::newRow("blank inside brackets") << "=[a b]x" << QStringList{"Operand:Range:[a b]x"};

        // Error literals.
        QTest::newRow("error") << "=#N/A" << QStringList{"Operand:Error:#N/A"};
        QTest::newRow("error lower case") << "=#n/a" << QStringList{"Operand:Error:#n/a"};
        QTest::newRow("no error literal") << "=#FOO+1" << QStringList{"Operand:Range:#FOO+1"};
        QTest::newRow("error after name")
            << "=A1#REF!" << QStringList{"Unknown::A1", "Operand:Error:#REF!"};
        QTest::newRow("error then operator")
            << "=#DIV/0!&\"x\""
            << QStringList{"Operand:Error:#DIV/0!", "OperatorInfix:Concatenation:&",
                           "Operand:Text:x"};

        // Unbalanced brackets and stray semicolons.
        QTest::newRow("unclosed function")
            << "=SUM(1" << QStringList{"Function:Start:SUM", "Operand:Number:1"};
        QTest::newRow("stray parenthesis") << "=1)" << QStringList{"Operand:Number:1"};
        QTest::newRow("brace closes group")
            << "=(1}"
            << QStringList{"Subexpression:Start:", "Operand:Number:1", "Subexpression:Stop:"};
        QTest::newRow("semicolon in function")
            << "=SUM(1;2)" << QStringList{"Function:Start:SUM",      "Operand:Number:1",
                                          "Function:Stop:",          "Argument::,",
                                          "Function:Start:ARRAYROW", "Operand:Number:2",
                                          "Function:Stop:"};

        // Names.
        QTest::newRow("at sign") << "=@SUM(1)"
                                 << QStringList{"Function:Start:SUM", "Operand:Number:1",
                                                "Function:Stop:"};
        QTest::newRow("bare at sign")
            << "=@(1)" << QStringList{"Function:Start:", "Operand:Number:1", "Function:Stop:"};
        QTest::newRow("at sign name cut to 999 characters")
            << "=@" + QString(1200, u'A') + "(1)"
            << QStringList{"Function:Start:" + QString(999, u'A'), "Operand:Number:1",
                           "Function:Stop:"};
        QTest::newRow("logical lower case") << "=true" << QStringList{"Operand:Logical:true"};
        QTest::newRow("logical false") << "=FaLsE" << QStringList{"Operand:Logical:FaLsE"};

        QTest::newRow("nested lookup")
            << "=IF(SUM(A1:A3)>0,VLOOKUP(B1,'Other Sheet'!A:C,3,FALSE),\"none\")"
            << QStringList{"Function:Start:IF",
                           "Function:Start:SUM",
                           "Operand:Range:A1:A3",
                           "Function:Stop:",
                           "OperatorInfix:Logical:>",
                           "Operand:Number:0",
                           "Argument::,",
                           "Function:Start:VLOOKUP",
                           "Operand:Range:B1",
                           "Argument::,",
                           "Operand:Range:Other Sheet!A:C",
                           "Argument::,",
                           "Operand:Number:3",
                           "Argument::,",
                           "Operand:Logical:FALSE",
                           "Function:Stop:",
                           "Argument::,",
                           "Operand:Text:none",
                           "Function:Stop:"};

        // References of the wide grid (.xlsx, .ods) are single range operands like any other,
        // up to XFD1048576. The tokenizer knows no grid: XFE1 (a name to Excel) is an operand of
        // subtype Range too, as every name is; the grid's limits are the A1 reader's.
        QTest::newRow("wide: three-letter column")
            << "=AAA1+XFD1"
            << QStringList{"Operand:Range:AAA1", "OperatorInfix:Math:+", "Operand:Range:XFD1"};
        QTest::newRow("wide: last cell")
            << "=SUM(AA70000:$XFD$1048576)"
            << QStringList{"Function:Start:SUM", "Operand:Range:AA70000:$XFD$1048576",
                           "Function:Stop:"};
        QTest::newRow("wide: on another sheet")
            << "='Weite Daten'!IW5*Ecke!XFD1048576"
            << QStringList{"Operand:Range:Weite Daten!IW5", "OperatorInfix:Math:*",
                           "Operand:Range:Ecke!XFD1048576"};
        QTest::newRow("wide: whole columns and rows")
            << "=SUM(A:XFD,1:1048576)"
            << QStringList{"Function:Start:SUM", "Operand:Range:A:XFD", "Argument::,",
                           "Operand:Range:1:1048576", "Function:Stop:"};
        QTest::newRow("beyond the grid: a name")
            << "=XFE1-A1048577"
            << QStringList{"Operand:Range:XFE1", "OperatorInfix:Math:-", "Operand:Range:A1048577"};
        QTest::newRow("exponent-like column stays a reference")
            << "=AE1+1E+3"
            << QStringList{"Operand:Range:AE1", "OperatorInfix:Math:+", "Operand:Number:1E+3"};
    }
    void tokens() {
        QFETCH(QString, formula);
        QFETCH(QStringList, expected);
        const TExcelFormula parsed(formula);
        QCOMPARE(render(parsed), expected);
        QCOMPARE(parsed.GetCount(), expected.size());
    }

    // The number test reads the user's decimal separator after "." is deleted and "," is read
    // as "."; the apostrophes only carry the text into one operand.
    void numberTest_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("subtype");
        QTest::newRow("comma under point locale") << "en_US"
                                                  << "='1,5'"
                                                  << "Number";
        QTest::newRow("comma under comma locale") << "de_DE"
                                                  << "='1,5'"
                                                  << "Range";
        QTest::newRow("point deleted") << "de_DE"
                                       << "=1.5"
                                       << "Number";
        QTest::newRow("exponent under comma locale") << "de_DE"
                                                     << "=1.5E+3"
                                                     << "Number";
        QTest::newRow("two separators") << "en_US"
                                        << "='1,000,5'"
                                        << "Range";
        QTest::newRow("no group separator") << "de_CH"
                                            << "='1\u2019000'"
                                            << "Range";
        QTest::newRow("signed") << "C"
                                << "='-1'"
                                << "Number";
        QTest::newRow("separator alone") << "en_US"
                                         << "='1,'"
                                         << "Number";
        QTest::newRow("only a separator") << "en_US"
                                          << "=','"
                                          << "Range";
        QTest::newRow("exponent without digits") << "C"
                                                 << "=1E"
                                                 << "Range";
        QTest::newRow("exponent without mantissa") << "C"
                                                   << "=E5"
                                                   << "Range";
        QTest::newRow("blank") << "C"
                               << "='1 '"
                               << "Range";
        QTest::newRow("infinity") << "C"
                                  << "=INF"
                                  << "Range";
        QTest::newRow("not a number") << "C"
                                      << "=NAN"
                                      << "Range";
        QTest::newRow("hex") << "C"
                             << "=0x1F"
                             << "Range";
    }
    void numberTest() {
        QFETCH(QString, locale);
        QFETCH(QString, formula);
        QFETCH(QString, subtype);
        QLocale::setDefault(QLocale(locale));
        const TExcelFormula parsed(formula);
        QCOMPARE(parsed.GetCount(), 1);
        QCOMPARE(parsed.GetToken(0)->GetTokenSubTypeString(), subtype);
    }

    // The densest text the scan meets: every character closes, appends and opens.
    void manySemicolons() {
        const TExcelFormula formula("=" + QString(500, u';'));
        QCOMPARE(formula.GetCount(), 3 * 500 - 1);
        QCOMPARE(render(*formula.GetToken(0)), QStringLiteral("Argument::,"));
        QCOMPARE(render(*formula.GetToken(2)), QStringLiteral("Function:Stop:"));
        QCOMPARE(render(*formula.GetToken(3 * 500 - 2)), QStringLiteral("Function:Start:ARRAYROW"));
    }

    void emptyTextIsRefused() {
        try {
            TExcelFormula formula{QString()};
            QFAIL("no error");
        } catch (const std::invalid_argument& e) {
            QCOMPARE(e.what(), "formula");
        }
    }

    void getTokenOutsideTheList() {
        const TExcelFormula formula(QStringLiteral("=A1+1"));
        QCOMPARE(formula.GetCount(), 3);
        QCOMPARE(formula.GetToken(0)->TokValue(), QStringLiteral("A1"));
        QCOMPARE(formula.GetToken(2)->TokValue(), QStringLiteral("1"));
        QVERIFY(formula.GetToken(-1) == nullptr);
        QVERIFY(formula.GetToken(3) == nullptr);
    }

    void doPop() {
        TExcelFormula::TokenStack stack;
        QVERIFY(!TExcelFormula::doPop(stack));

        const TExcelFormulaToken group(QString(), enSubexpression, enStart);
        const TExcelFormulaToken call(QStringLiteral("SUM"), enFunction, enStart);
        stack = {&group, &call};
        const auto stop = TExcelFormula::doPop(stack);
        QVERIFY(stop);
        QCOMPARE(stop->TokType(), enFunction);
        QCOMPARE(stop->TokSubType(), enStop);
        QVERIFY(stop->TokValue().isEmpty());
        QCOMPARE(stack.size(), 1);
        QCOMPARE(call.TokValue(), QStringLiteral("SUM"));
        QCOMPARE(TExcelFormula::doPop(stack)->TokType(), enSubexpression);
        QVERIFY(stack.empty());
    }
};

QTEST_APPLESS_MAIN(TestFormula)
#include "tst_formula.moc"
