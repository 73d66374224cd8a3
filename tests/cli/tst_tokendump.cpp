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

QByteArray written(void (*writer)(const QString&, QIODevice&), const QString& formula) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writer(formula, buffer);
    return buffer.data();
}

QByteArray tokensJson(const QString& formula) { return written(writeTokensJson, formula); }
QByteArray tokenTreeText(const QString& formula) { return written(writeTokenTree, formula); }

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
        QTest::newRow("control characters never reach the terminal")
            << QString("=\"a\x1b[2Jb\x7f\u0085\"&\"\tc\"")
            << QByteArray("|a\\x1B[2Jb\\x7F\\x85\n|&\n|\\x09c\n");
    }
    void tree() {
        QFETCH(QString, formula);
        QFETCH(QByteArray, lines);
        QCOMPARE(tokenTreeText(formula), lines);
    }

    void commands_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("help") << QStringList{"--help"} << QByteArray() << 0
                              << QByteArray("Aufruf:\n") << QByteArray();
        QTest::newRow("version") << QStringList{"--version"} << QByteArray() << 0
                                 << QByteArray("mappenlupe ") << QByteArray();
        QTest::newRow("tokens") << QStringList{"tokens", "=1+2"} << QByteArray() << 0
                                << QByteArray("[\n  {\"type\": \"Operand\"") << QByteArray();
        QTest::newRow("tree") << QStringList{"tokens", "--tree", "=1+2"} << QByteArray() << 0
                              << QByteArray("|1\n|+\n|2\n") << QByteArray();
        QTest::newRow("formula from input")
            << QStringList{"tokens", "--tree", "-"} << QByteArray("=1+2\n") << 0
            << QByteArray("|1\n|+\n|2\n") << QByteArray();
        QTest::newRow("input with CR LF, inner line breaks kept")
            << QStringList{"tokens", "--tree", "-"} << QByteArray("=\"a\nb\"\r\n") << 0
            << QByteArray("|a\\x0Ab\n") << QByteArray();
        QTest::newRow("empty input") << QStringList{"tokens", "-"} << QByteArray("\n") << 2
                                     << QByteArray()
                                     << QByteArray("mappenlupe: Die Formel ist leer.");
        QTest::newRow("input beyond the limit")
            << QStringList{"tokens", "-"} << QByteArray("=") + QByteArray(kMaxFormulaInputBytes, '1')
            << 2 << QByteArray() << QByteArray("mappenlupe: Die Formel ist länger als 16 MB.");
        QTest::newRow("wrong arguments")
            << QStringList{"inventory"} << QByteArray() << 2 << QByteArray()
            << QString("mappenlupe: inventory braucht mindestens eine Datei. (Hilfe: mappenlupe "
                       "--help)\n")
                   .toUtf8();
        QTest::newRow("empty formula") << QStringList{"tokens", ""} << QByteArray() << 2
                                       << QByteArray()
                                       << QByteArray("mappenlupe: Die Formel ist leer.");
    }
    void commands() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(int, status);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QBuffer inBuffer(&input);
        QBuffer outBuffer;
        QBuffer errBuffer;
        inBuffer.open(QIODevice::ReadOnly);
        outBuffer.open(QIODevice::WriteOnly);
        errBuffer.open(QIODevice::WriteOnly);
        QCOMPARE(runCommandLine(parseCommandLine(arguments), inBuffer, outBuffer, errBuffer,
                                nullptr),
                 status);
        QVERIFY2(outBuffer.data().startsWith(out), outBuffer.data().constData());
        QVERIFY2(errBuffer.data().startsWith(err), errBuffer.data().constData());
        QCOMPARE(outBuffer.data().isEmpty(), out.isEmpty());
        QCOMPARE(errBuffer.data().isEmpty(), err.isEmpty());
    }

    // Far beyond Excel's 64 levels and 8,192 characters: every token comes out, in order.
    void deepAndLongFormulas() {
        constexpr int kLevels = 16000;
        const QString deep = "=" + QString(kLevels, '(') + "1" + QString(kLevels, ')');
        const QList<QByteArray> json = tokensJson(deep).split('\n');
        QCOMPARE(json.size(), 2 * kLevels + 4); // "[", tokens, "]", ""
        QVERIFY(json[kLevels + 1].contains("\"value\": \"1\""));

        const QString shallow = "=" + QString(2000, '(') + "1" + QString(2000, ')');
        const QList<QByteArray> tree = tokenTreeText(shallow).split('\n');
        QCOMPARE(tree[2000], "|" + QByteArray(" |").repeated(2000) + "1");

        QString list = QStringLiteral("=SUM(1");
        while (list.size() < 64 * 1024)
            list += QStringLiteral(",A1");
        list += ')';
        QCOMPARE(tokensJson(list).count("\"Operand\""), (list.size() - 6) / 3 + 1);
    }
};

QTEST_GUILESS_MAIN(TestTokenDump)
#include "tst_tokendump.moc"
