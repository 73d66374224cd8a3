#include "Protocol.h"

#include <QRegularExpression>
#include <QtTest>

class TestProtocol : public QObject {
    Q_OBJECT

private slots:
    void startsWithOneEmptyLine() { QCOMPARE(Protocol().lines(), QStringList({QString()})); }

    void stampedLines_data() {
        QTest::addColumn<bool>("isError");
        QTest::addColumn<QString>("kind");
        QTest::newRow("fehler") << true << QStringLiteral("Fehler");
        QTest::newRow("exception") << false << QStringLiteral("Exception");
    }
    void stampedLines() {
        QFETCH(bool, isError);
        QFETCH(QString, kind);
        Protocol p;
        p.clear();
        for (int i = 0; i < 2; ++i)
            isError ? p.fehler(QStringLiteral("x")) : p.exception(QStringLiteral("x"));
        // Each stamped line has its own empty line before it, also back to back.
        QCOMPARE(p.lines().size(), 4);
        QCOMPARE(p.lines()[0], QString());
        QCOMPARE(p.lines()[2], QString());
        const QRegularExpression line(QStringLiteral(
            "^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d - %1: x$").arg(kind));
        QVERIFY2(line.match(p.lines()[1]).hasMatch(), qPrintable(p.lines()[1]));
    }

    void lineFeedInTextMakesTwoMemoLines() {
        Protocol p;
        p.clear();
        p.fehler(QStringLiteral("Blattschutz kann nicht aufgehoben werden!\n-> Blattschutzpasswort!"));
        QCOMPARE(p.lines().size(), 3);
        QVERIFY(p.lines()[1].endsWith(QStringLiteral(" - Fehler: Blattschutz kann nicht aufgehoben werden!")));
        QCOMPARE(p.lines()[2], QStringLiteral("-> Blattschutzpasswort!"));
    }

    void emptyTextIsAccepted() {
        Protocol p;
        p.clear();
        p.exception(QString());
        QVERIFY(p.lines()[1].endsWith(QStringLiteral(" - Exception: ")));
    }
};

QTEST_GUILESS_MAIN(TestProtocol)
#include "tst_protocol.moc"
