// "mappenlupe tokens": the token window's rows as JSON and as the tree column, on the tokenizer's
// worked examples; and what the program answers, with which exit status, for the commands that
// need no engine.
#include "CommandLine.h"
#include "CommandLineMain.h"
#include "TokenDump.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// One JSON line per token: "type|subtype|value".
QByteArray tokenJson(const QStringList& tokens) {
    QByteArray out = "[\n";
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QStringList parts = tokens[i].split('|');
        out += QStringLiteral("  {\"type\": \"%1\", \"subtype\": \"%2\", \"value\": \"%3\"}")
                   .arg(parts[0], parts[1], parts[2])
                   .toUtf8();
        out += i + 1 < tokens.size() ? ",\n" : "\n";
    }
    return out + "]\n";
}

} // namespace

class TestTokenDump : public QObject {
    Q_OBJECT

private slots:
    // The program runs in German, the tokenizer's number test included.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void json_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QStringList>("tokens");
        QTest::newRow("function and operator")
            << "=SUM(A1:B2)*2"
            << QStringList{"Function|Start|SUM", "Operand|Range|A1:B2", "Function|Stop|",
                           "OperatorInfix|Math|*", "Operand|Number|2"};
        QTest::newRow("array constant")
            << "={1,2;3,4}"
            << QStringList{"Function|Start|ARRAY", "Function|Start|ARRAYROW", "Operand|Number|1",
                           "Argument||,",          "Operand|Number|2",        "Function|Stop|",
                           "Argument||,",          "Function|Start|ARRAYROW", "Operand|Number|3",
                           "Argument||,",          "Operand|Number|4",        "Function|Stop|",
                           "Function|Stop|"};
        QTest::newRow("prefix, infix and concatenation")
            << "=-A1+B1&C1"
            << QStringList{"OperatorPrefix||-",
                           "Operand|Range|A1",
                           "OperatorInfix|Math|+",
                           "Operand|Range|B1",
                           "OperatorInfix|Concatenation|&",
                           "Operand|Range|C1"};
        QTest::newRow("comparison, logical and error")
            << "=IF(A1>=1,TRUE,#N/A)"
            << QStringList{"Function|Start|IF", "Operand|Range|A1",   "OperatorInfix|Logical|>=",
                           "Operand|Number|1",  "Argument||,",        "Operand|Logical|TRUE",
                           "Argument||,",       "Operand|Error|#N/A", "Function|Stop|"};
        QTest::newRow("no leading =") << "SUM(1)" << QStringList{};
    }
    void json() {
        QFETCH(QString, formula);
        QFETCH(QStringList, tokens);
        const QByteArray json = tokensJson(formula);
        QCOMPARE(json, tokens.isEmpty() ? QByteArray("[]\n") : tokenJson(tokens));
    }

    // Quotes and backslashes inside a token stay readable JSON.
    void jsonOfATextLiteral() {
        const QJsonArray tokens =
            QJsonDocument::fromJson(tokensJson(QStringLiteral("=\"a\"\"b\\c\""))).array();
        QCOMPARE(tokens.size(), 1);
        QCOMPARE(tokens[0]["subtype"].toString(), "Text");
        QCOMPARE(tokens[0]["value"].toString(), QStringLiteral("a\"b\\c"));
    }

    void tree_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QByteArray>("lines");
        QTest::newRow("function") << "=SUM(A1:B2)*2" << QByteArray("|SUM\n| |A1:B2\n|\n|*\n|2\n");
        QTest::newRow("array constant")
            << "={1,2;3,4}"
            << QByteArray("|ARRAY\n| |ARRAYROW\n| | |1\n| | |,\n| | |2\n| |\n| |,\n| |ARRAYROW\n"
                          "| | |3\n| | |,\n| | |4\n| |\n|\n");
        QTest::newRow("unbalanced") << "=SUM(1" << QByteArray("|SUM\n| |1\n");
        QTest::newRow("no tokens") << "=1" << QByteArray();
    }
    void tree() {
        QFETCH(QString, formula);
        QFETCH(QByteArray, lines);
        QCOMPARE(tokenTreeText(formula), lines);
    }

    void commands_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("help") << QStringList{"--help"} << 0 << QByteArray("Aufruf:\n")
                              << QByteArray();
        QTest::newRow("version") << QStringList{"--version"} << 0 << QByteArray("mappenlupe ")
                                 << QByteArray();
        QTest::newRow("tokens") << QStringList{"tokens", "=1+2"} << 0
                                << QByteArray("[\n  {\"type\": \"Operand\"") << QByteArray();
        QTest::newRow("tree") << QStringList{"tokens", "--tree", "=1+2"} << 0
                              << QByteArray("|1\n|+\n|2\n") << QByteArray();
        QTest::newRow("wrong arguments")
            << QStringList{"inventory"} << 2 << QByteArray()
            << QString("mappenlupe: inventory braucht mindestens eine Datei. (Hilfe: mappenlupe "
                       "--help)\n")
                   .toUtf8();
        QTest::newRow("empty formula") << QStringList{"tokens", ""} << 2 << QByteArray()
                                       << QByteArray("mappenlupe: Die Formel ist leer.");
    }
    void commands() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QBuffer outBuffer;
        QBuffer errBuffer;
        outBuffer.open(QIODevice::WriteOnly);
        errBuffer.open(QIODevice::WriteOnly);
        QCOMPARE(runCommandLine(parseCommandLine(arguments), outBuffer, errBuffer, nullptr),
                 status);
        QVERIFY2(outBuffer.data().startsWith(out), outBuffer.data().constData());
        QVERIFY2(errBuffer.data().startsWith(err), errBuffer.data().constData());
        QCOMPARE(outBuffer.data().isEmpty(), out.isEmpty());
        QCOMPARE(errBuffer.data().isEmpty(), err.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTokenDump)
#include "tst_tokendump.moc"
