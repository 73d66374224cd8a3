/*
 * Tests the ScreenHighlight state machine with a HighlightFrame that records each call. After a
 * request the state is pending, with the timer at 100 ms; after the next tick the frame is shown,
 * with the timer at 2000 ms; after a further tick it is idle again. In the table-driven case,
 * ticks are direct calls to TimerTimer. In the last case the timer's timeout is connected and runs
 * for real. Each data row lists the events, the expected frame calls, wasDraw and the timer
 * interval.
 */
#include "ScreenHighlight.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

namespace {

// Records what the frame was told: "show top,left,bottom,right" and "hide".
// With a clock, also when (milliseconds).
struct RecordingFrame : HighlightFrame {
    QStringList log;
    // Without a clock, no times are recorded.
    const QElapsedTimer* clock = nullptr;
    // One elapsed time per log entry, in the same order, when a clock is set.
    QList<qint64> at;

    void showFrame(int top, int left, int bottom, int right) override {
        log << QStringLiteral("show %1,%2,%3,%4").arg(top).arg(left).arg(bottom).arg(right);
        stamp();
    }
    void hideFrame() override {
        log << QStringLiteral("hide");
        stamp();
    }
    void stamp() {
        if (clock)
            at << clock->elapsed();
    }
};

// "a" and "b" request two rectangles, "tick" is the timer's timeout, "clear" a sheet change.
void play(ScreenHighlight& highlight, const QStringList& events) {
    for (const QString& e : events) {
        if (e == "a")
            highlight.drawHighlight(10, 20, 30, 40);
        else if (e == "b")
            highlight.drawHighlight(50, 60, 70, 80);
        else if (e == "tick")
            highlight.TimerTimer();
        else if (e == "clear")
            highlight.clearHighlight();
    }
}

} // namespace

class TestScreenHighlight : public QObject {
    Q_OBJECT

private slots:
    void states_data() {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("frame");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<int>("interval"); // 0: timer off
        QTest::newRow("idle, request: pending")
            << QStringList{"a"} << QStringList() << false << 100;
        QTest::newRow("pending, tick: shown")
            << QStringList{"a", "tick"} << QStringList{"show 10,20,30,40"} << true << 2000;
        QTest::newRow("shown, tick: idle") << QStringList{"a", "tick", "tick"}
                                           << QStringList{"show 10,20,30,40", "hide"} << false << 0;
        // The second request replaces the first rectangle before the tick, so only 50,60,70,80 is
        // shown.
        QTest::newRow("two requests within the wait: only the second, once")
            << QStringList{"a", "b", "tick", "tick"} << QStringList{"show 50,60,70,80", "hide"}
            << false << 0;
        // A request while a frame is shown hides it at once and starts the 100 ms wait again.
        QTest::newRow("shown, request: erased at once, pending")
            << QStringList{"a", "tick", "b"} << QStringList{"show 10,20,30,40", "hide"} << false
            << 100;
        QTest::newRow("shown, request, tick: the new frame")
            << QStringList{"a", "tick", "b", "tick"}
            << QStringList{"show 10,20,30,40", "hide", "show 50,60,70,80"} << true << 2000;
        // A sheet change hides the frame but leaves the timer running at 2000 ms.
        QTest::newRow("shown, sheet change: erased, timer stays")
            << QStringList{"a", "tick", "clear"} << QStringList{"show 10,20,30,40", "hide"} << false
            << 2000;
        // The next tick shows the earlier rectangle again, so the coordinates outlive the sheet
        // change.
        QTest::newRow("shown, sheet change, tick: the old frame again")
            << QStringList{"a", "tick", "clear", "tick"}
            << QStringList{"show 10,20,30,40", "hide", "show 10,20,30,40"} << true << 2000;
        QTest::newRow("idle, sheet change: nothing")
            << QStringList{"clear"} << QStringList() << false << 0;
        QTest::newRow("pending, sheet change: still pending")
            << QStringList{"a", "clear"} << QStringList() << false << 100;
    }
    void states() {
        QFETCH(QStringList, events);
        QFETCH(QStringList, frame);
        QFETCH(bool, drawn);
        QFETCH(int, interval);
        QTimer timer;
        RecordingFrame recorder;
        ScreenHighlight highlight(timer, recorder);
        play(highlight, events);
        QCOMPARE(recorder.log, frame);
        QCOMPARE(highlight.wasDraw(), drawn);
        // The interval is compared only when the timer is expected to run.
        QCOMPARE(timer.isActive(), interval != 0);
        if (interval)
            QCOMPARE(timer.interval(), interval);
    }

    // A second request within the wait does not start the wait anew.
    void pendingRequestKeepsTheWait() {
        QTimer timer;
        RecordingFrame recorder;
        ScreenHighlight highlight(timer, recorder);
        highlight.drawHighlight(10, 20, 30, 40);
        QTest::qSleep(60);
        highlight.drawHighlight(50, 60, 70, 80);
        // After 60 ms of the 100 ms wait, about 40 ms remain; up to 45 allows some slack, while a
        // restarted wait would show close to 100.
        QVERIFY2(timer.remainingTime() <= 45, qPrintable(QString::number(timer.remainingTime())));
    }

    // With the timer running for real: nothing for 100 ms, the frame for 2000 ms, then gone.
    void oneRequestOnTheClock() {
        QTimer timer;
        RecordingFrame recorder;
        ScreenHighlight highlight(timer, recorder);
        connect(&timer, &QTimer::timeout, this, [&] { highlight.TimerTimer(); });
        QElapsedTimer clock;
        recorder.clock = &clock;
        clock.start();
        highlight.drawHighlight(10, 20, 30, 40);
        // Six seconds covers the 100 ms wait plus the 2000 ms display, with room to spare.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.log.size(), 2, 6000);
        // Coarse timers may fire up to 5 % early.
        QVERIFY2(recorder.at[0] >= 95, qPrintable(QString::number(recorder.at[0])));
        // 1900 applies the same 5 % allowance to the 2000 ms display time.
        QVERIFY2(recorder.at[1] - recorder.at[0] >= 1900,
                 qPrintable(QString::number(recorder.at[1])));
        // The timer stops once the frame is hidden.
        QVERIFY(!timer.isActive());
        QTest::qWait(2200);
        QCOMPARE(recorder.log.size(), 2); // no blinking afterwards
    }
};

QTEST_GUILESS_MAIN(TestScreenHighlight)
#include "tst_screenhighlight.moc"
