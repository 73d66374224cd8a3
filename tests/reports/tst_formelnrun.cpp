// The runs of "Alle Formeln ermitteln" and "Alle Validationen ermitteln" against the in-memory
// engine: the progress display's figures, the list emptied and filled anew in walk order, and the
// display ended also when the walk fails.
#include "AutomationError.h"
#include "CellListRuns.h"
#include "FormelnList.h"
#include "MemoryEngine.h"
#include "ProgressDisplay.h"
#include "RecordingContext.h"
#include "ValidationenList.h"

#include <QtTest>

using memengine::MemoryEngine;

namespace {

// "start title|subtitle|maximum", "done n", "end"; positions only while running.
class RecordingDisplay : public ProgressDisplay {
public:
    void start(const QString& title, const QString& subtitle, int maximum) override {
        running = true;
        log << QStringLiteral("start %1|%2|%3").arg(title, subtitle).arg(maximum);
    }
    bool isRunning() const override { return running; }
    void setSubtitle(const QString&) override {}
    void setDone(int done) override {
        if (running)
            log << QStringLiteral("done %1").arg(done);
    }
    void end() override {
        running = false;
        log << QStringLiteral("end");
    }

    bool running = false;
    QStringList log;
};

using Run = void (*)(ReportContext&, ProgressDisplay&, ReportList&);

struct Kind {
    Run run;
    std::vector<ReportList::Column> (*columns)();
    QByteArray listedCell; // a cell description that gives a row
    QString title;
};

Kind formeln() {
    return {runFormelnList, formelnColumns, R"("=1")", QStringLiteral("Alle Formeln ermitteln")};
}

Kind validationen() {
    return {runValidationenList, validationenColumns, R"({"validation": {"type": 1}})",
            QStringLiteral("Alle Validationen ermitteln")};
}

MemoryEngine engineWith(const QByteArray& sheets) {
    return MemoryEngine(R"({"workbooks": [{"path": "/daten/Mappe1.xls", "sheets": )" + sheets +
                        "}]}");
}

// A sheet "T" whose cells at the given addresses give rows, beside one that gives none.
QByteArray sheetWith(const Kind& kind, const QStringList& listed, const QByteArray& more = "") {
    QByteArray cells = R"("B2": 5)";
    for (const QString& address : listed)
        cells += ", \"" + address.toUtf8() + "\": " + kind.listedCell;
    return R"({"name": "T", "cells": {)" + cells + "}" + more + "}";
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestFormelnRun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // The bar's maximum is one unit for the first step and one a cell of the used ranges (a
    // chart sheet has none). The first step shows before the walk; later positions never go
    // back nor past the maximum, however many rows there are.
    void figures_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("maximum");

        for (const Kind& kind : {formeln(), validationen()}) {
            QTest::addRow("%s: none", qPrintable(kind.title)) << kind << 0 << 2;     // B2
            QTest::addRow("%s: two", qPrintable(kind.title)) << kind << 2 << 10;     // A1:C3
            QTest::addRow("%s: 600", qPrintable(kind.title)) << kind << 600 << 1201; // A1:B600
        }
    }

    void figures() {
        QFETCH(Kind, kind);
        QFETCH(int, rows);
        QFETCH(int, maximum);
        QStringList listed;
        if (rows == 2)
            listed = {"A1", "C3"};
        for (int row = 1; rows > 2 && row <= rows; ++row)
            listed << QStringLiteral("A%1").arg(row);
        MemoryEngine engine =
            engineWith("[" + sheetWith(kind, listed) + R"(, {"name": "D", "type": "chart"}])");
        RecordingContext ctx(engine.application());
        RecordingDisplay display;
        ReportList list(kind.columns());
        kind.run(ctx, display, list);

        QCOMPARE(list.rows(), rows);
        QCOMPARE(display.log.value(0), QStringLiteral("start %1||%2").arg(kind.title).arg(maximum));
        QCOMPARE(display.log.value(1), QStringLiteral("done 1"));
        QCOMPARE(display.log.last(), QStringLiteral("end"));
        int last = 1;
        for (const QString& entry : display.log.mid(2, display.log.size() - 3)) {
            const int done = entry.section(' ', 1).toInt();
            QVERIFY2(done >= last && done <= maximum, qPrintable(entry));
            last = done;
        }
    }

    // A run empties the list first and fills it in walk order, whatever order it was sorted in.
    void newRunFillsInWalkOrder_data() {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("Formeln") << formeln();
        QTest::newRow("Validationen") << validationen();
    }

    void newRunFillsInWalkOrder() {
        QFETCH(Kind, kind);
        MemoryEngine engine = engineWith("[" + sheetWith(kind, {"B1", "A2", "A10"}) + "]");
        RecordingContext ctx(engine.application());
        RecordingDisplay display;
        ReportList list(kind.columns());
        list.appendRow({"alt", "$Z$1"});
        kind.run(ctx, display, list);
        list.sort(kind.run == runFormelnList ? formelnSortKey(0) : validationenSortKey(0));
        QCOMPARE(list.text(0, 1), QStringLiteral("$A$10"));

        kind.run(ctx, display, list);
        QStringList addresses;
        for (int row = 0; row < list.rows(); ++row)
            addresses << list.text(row, 1);
        QCOMPARE(addresses, (QStringList{"$B$1", "$A$2", "$A$10"}));
    }

    // A failure the walk does not guard ends the run with it: the display ends, so that the
    // window's commands are not refused for good; the rows so far stay.
    void failureEndsTheDisplay_data() {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("Formeln") << formeln();
        QTest::newRow("Validationen") << validationen();
    }

    void failureEndsTheDisplay() {
        QFETCH(Kind, kind);
        MemoryEngine engine = engineWith(
            "[" +
            sheetWith(kind, {"A1", "C1"}, R"(, "fail": [{"member": "Cells.Item", "calls": [3]}])") +
            "]");
        RecordingContext ctx(engine.application());
        RecordingDisplay display;
        ReportList list(kind.columns());
        list.appendRow({"alt"});
        QVERIFY_THROWS_EXCEPTION(excel::AutomationError, kind.run(ctx, display, list));
        QVERIFY(!display.running);
        QCOMPARE(display.log.last(), QStringLiteral("end"));
        QCOMPARE(list.rows(), 1);
        QCOMPARE(list.text(0, 1), QStringLiteral("$A$1"));
    }

    // Without a workbook the run fails where the walk reads it, after the list was emptied.
    void noWorkbook() {
        MemoryEngine engine;
        RecordingContext ctx(engine.application());
        RecordingDisplay display;
        ReportList list(formelnColumns());
        list.appendRow({"alt"});
        QVERIFY_THROWS_EXCEPTION(excel::AutomationError, runFormelnList(ctx, display, list));
        QCOMPARE(display.log, (QStringList{"start Alle Formeln ermitteln||1", "done 1", "end"}));
        QCOMPARE(list.rows(), 0);
    }
};

QTEST_GUILESS_MAIN(TestFormelnRun)
#include "tst_formelnrun.moc"
