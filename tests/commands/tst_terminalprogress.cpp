// The command line's progress line: rewritten in place only when its text changes, percent of the
// maximum, cleared at the end, never wider than a terminal line.
#include "TerminalProgressDisplay.h"

#include <QBuffer>
#include <QtTest>

class TestTerminalProgress : public QObject {
    Q_OBJECT

private slots:
    void writesOnlyChanges() {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        TerminalProgressDisplay display(&out);
        display.setPrefix("[1/2] a.xls");
        display.start("Workbook analysieren", "Allg. Daten", 10002);
        for (int done = 1; done <= 10002; done += 5)
            display.setDone(done);
        display.setSubtitle("Namen ermitteln");
        display.end();
        const QList<QByteArray> lines = out.data().split('\r');
        // "", one line per whole percent from 0 to 99, the subtitle's, and the clearing.
        QCOMPARE(lines.size(), 1 + 100 + 1 + 1);
        QCOMPARE(lines[1], "\x1b[K[1/2] a.xls Workbook analysieren: Allg. Daten 0 %");
        QCOMPARE(lines[51], "\x1b[K[1/2] a.xls Workbook analysieren: Allg. Daten 50 %");
        QCOMPARE(lines[101], "\x1b[K[1/2] a.xls Workbook analysieren: Namen ermitteln 99 %");
        QCOMPARE(lines.last(), "\x1b[K");
        QVERIFY(!display.isRunning());
    }

    void text_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("done");
        QTest::addColumn<QString>("text");
        QTest::newRow("no subtitle")
            << "Alle Formeln ermitteln" << 200 << 50 << "Alle Formeln ermitteln 25 %";
        QTest::newRow("nothing to do") << "Leer" << 0 << 0 << "Leer 0 %";
        QTest::newRow("past the maximum") << "Zu weit" << 10 << 11 << "Zu weit 100 %";
        QTest::newRow("control characters of a file name") << "a\x1b[2Jb\n"
                                                           << 1 << 1 << "a?[2Jb? 100 %";
        QTest::newRow("too long") << QString(100, 'x') << 1 << 1
                                  << QString(78, 'x') + QChar(0x2026);
    }
    void text() {
        QFETCH(QString, title);
        QFETCH(int, maximum);
        QFETCH(int, done);
        QFETCH(QString, text);
        TerminalProgressDisplay display;
        display.start(title, {}, maximum);
        display.setDone(done);
        QCOMPARE(display.text(), text);
    }

    // Without a device it still keeps its state, which the progress steps ask for.
    void withoutDevice() {
        TerminalProgressDisplay display;
        QVERIFY(!display.isRunning());
        display.setDone(5);
        QCOMPARE(display.text(), QString());
        display.start("T", "U", 10);
        QVERIFY(display.isRunning());
        display.end();
        QVERIFY(!display.isRunning());
    }
};

QTEST_GUILESS_MAIN(TestTerminalProgress)
#include "tst_terminalprogress.moc"
