// The shapes report against the in-memory engine: every shape of every sheet with its numbers
// rounded halves to even, no progress, unguarded failures, sort orders and the locate action.
#include "AutomationError.h"
#include "ListRows.h"
#include "MemoryEngine.h"
#include "RecordingContext.h"
#include "ShapesList.h"

#include <QtTest>

using memengine::MemoryEngine;

namespace {

MemoryEngine engineWith(const QByteArray& sheets, const QByteArray& workbookFail = "[]") {
    return MemoryEngine(R"({"workbooks": [{"path": "/daten/Mappe1.xls", "sheets": )" + sheets +
                        R"(, "fail": )" + workbookFail + "}]}");
}

QByteArray shape(const char* name, double left, double top, double width, double height,
                 const QByteArray& fail = "[]") {
    return QStringLiteral(R"({"name": "%1", "left": %2, "top": %3, "width": %4, "height": %5, )"
                          R"("fail": %6})")
        .arg(QString::fromUtf8(name))
        .arg(left)
        .arg(top)
        .arg(width)
        .arg(height)
        .arg(QString::fromUtf8(fail))
        .toUtf8();
}

// Tabelle1 with two shapes, an empty Tabelle2, a chart sheet with one, Tabelle3 with one.
QByteArray kSheets() {
    return "[{\"name\": \"Tabelle1\", \"shapes\": [" + shape("Rechteck 1", 12.5, 13.5, 48.75, 20) +
           ", " + shape("Schaltfläche 2", 2.5, 3.5, 0.5, 1.5) +
           "]}, {\"name\": \"Tabelle2\"}, {\"name\": \"Diagramm1\", \"type\": \"chart\", "
           "\"shapes\": [" +
           shape("Textfeld 1", -1.5, 0.25, 100.4999, 100.5) + "]}, {\"name\": \"Tabelle3\", " +
           "\"shapes\": [" + shape("Oval 1", 1, 2, 3, 4) + "]}]";
}

} // namespace

class TestShapes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // In sheet order (chart sheets too), then shape order; whole points, halves to even.
    void rows() {
        MemoryEngine engine = engineWith(kSheets());
        RecordingContext ctx(engine.application());
        ReportList list(shapesColumns());
        getShapesInfos(ctx, list);
        QCOMPARE(rowsOf(list),
                 (QStringList{"Rechteck 1|Tabelle1|12|14|49|20", "Schaltfläche 2|Tabelle1|2|4|0|2",
                              "Textfeld 1|Diagramm1|-2|0|100|100", "Oval 1|Tabelle3|1|2|3|4"}));
        QCOMPARE(ctx.steps, 0);
    }

    void noShapesNoRows() {
        MemoryEngine engine = engineWith(R"([{"name": "Tabelle1"}, {"name": "Tabelle2"}])");
        RecordingContext ctx(engine.application());
        ReportList list(shapesColumns());
        getShapesInfos(ctx, list);
        QCOMPARE(list.rows(), 0);
    }

    // Nothing is guarded: the first failure ends the report; the row appended for the shape being
    // read keeps what it had, which may be nothing.
    void failureEndsTheReport_data() {
        QTest::addColumn<QByteArray>("sheets");
        QTest::addColumn<QByteArray>("workbookFail");
        QTest::addColumn<QStringList>("rows");
        const QString first = "Eins|Tabelle1|1|2|3|4";

        QTest::newRow("shape's Name")
            << "[{\"name\": \"Tabelle1\", \"shapes\": [" + shape("Eins", 1, 2, 3, 4) + ", " +
                   shape("Zwei", 5, 6, 7, 8, R"([{"member": "Name"}])") + "]}]"
            << QByteArray("[]") << QStringList{first, "|||||"};
        QTest::newRow("shape's Top")
            << "[{\"name\": \"Tabelle1\", \"shapes\": [" + shape("Eins", 1, 2, 3, 4) + ", " +
                   shape("Zwei", 5, 6, 7, 8, R"([{"member": "Top"}])") + "]}]"
            << QByteArray("[]") << QStringList{first, "Zwei|Tabelle1|5|||"};
        QTest::newRow("shape's Height")
            << "[{\"name\": \"Tabelle1\", \"shapes\": [" + shape("Eins", 1, 2, 3, 4) + ", " +
                   shape("Zwei", 5, 6, 7, 8, R"([{"member": "Height"}])") + "]}]"
            << QByteArray("[]") << QStringList{first, "Zwei|Tabelle1|5|6|7|"};
        QTest::newRow("second Item")
            << "[{\"name\": \"Tabelle1\", \"fail\": [{\"member\": \"Shapes.Item\", \"calls\": "
               "[2]}], \"shapes\": [" +
                   shape("Eins", 1, 2, 3, 4) + ", " + shape("Zwei", 5, 6, 7, 8) + "]}]"
            << QByteArray("[]") << QStringList{first, "|||||"};
        QTest::newRow("second sheet's Name")
            << "[{\"name\": \"Tabelle1\", \"shapes\": [" + shape("Eins", 1, 2, 3, 4) +
                   "]}, {\"name\": \"Tabelle2\", \"fail\": [{\"member\": \"Name\"}], "
                   "\"shapes\": [" +
                   shape("Zwei", 5, 6, 7, 8) + "]}]"
            << QByteArray("[]") << QStringList{first};
        QTest::newRow("second sheet's Shapes")
            << "[{\"name\": \"Tabelle1\", \"shapes\": [" + shape("Eins", 1, 2, 3, 4) +
                   "]}, {\"name\": \"Tabelle2\", \"fail\": [{\"member\": \"Shapes\"}]}]"
            << QByteArray("[]") << QStringList{first};
        QTest::newRow("Sheets.Count")
            << "[{\"name\": \"Tabelle1\", \"shapes\": [" + shape("Eins", 1, 2, 3, 4) + "]}]"
            << QByteArray(R"([{"member": "Sheets.Count"}])") << QStringList{};
        QTest::newRow("number too large")
            << "[{\"name\": \"Tabelle1\", \"shapes\": [" + shape("Eins", 1, 2, 3, 4) + ", " +
                   shape("Zwei", 5, 6, 1e12, 8) + "]}]"
            << QByteArray("[]") << QStringList{first, "Zwei|Tabelle1|5|6||"};
    }

    void failureEndsTheReport() {
        QFETCH(QByteArray, sheets);
        QFETCH(QByteArray, workbookFail);
        QFETCH(QStringList, rows);
        MemoryEngine engine = engineWith(sheets, workbookFail);
        RecordingContext ctx(engine.application());
        ReportList list(shapesColumns());
        QVERIFY_THROWS_EXCEPTION(excel::AutomationError, getShapesInfos(ctx, list));
        QCOMPARE(rowsOf(list), rows);
    }

    void sortOrders_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected"); // "sheet:name" in order; "a/b" = either order
        QTest::newRow("nach Name")
            << 0 << QStringList{"B:linie", "A:Oval/B:OVAL", "A:Rechteck", "B:Textfeld"};
        QTest::newRow("nach Sheet + Name")
            << 1 << QStringList{"A:Oval", "A:Rechteck", "B:linie", "B:OVAL", "B:Textfeld"};
    }

    void sortOrders() {
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        ReportList list(shapesColumns());
        list.appendRow({"Textfeld", "B"});
        list.appendRow({"Rechteck", "A"});
        list.appendRow({"OVAL", "B"});
        list.appendRow({"linie", "B"});
        list.appendRow({"Oval", "A"});
        list.sort(shapesSortKey(order));

        QStringList keys;
        for (int row = 0; row < list.rows(); ++row)
            keys << list.text(row, ShapesCol::SheetName) + ':' + list.text(row, ShapesCol::Name);
        int row = 0;
        for (const QString& group : expected) {
            QStringList members = group.split('/');
            QStringList got = keys.mid(row, members.size());
            members.sort();
            got.sort();
            QCOMPARE(got, members);
            row += static_cast<int>(members.size());
        }
    }

    // The first shape of exactly the row's name is selected; the frame follows the row's numbers.
    void locate_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("selected"); // empty: none
        QTest::addColumn<QList<int>>("frame"); // top, left, width, height; empty: none
        QTest::newRow("first of two equal names")
            << 2 << "[Mappe1.xls]Tabelle2.Shapes(1).Select" << QList<int>{30, 40, 50, 60};
        QTest::newRow("letter case counts")
            << 1 << "[Mappe1.xls]Tabelle2.Shapes(2).Select" << QList<int>{4, 3, 5, 6};
        QTest::newRow("no such shape") << 3 << "" << QList<int>{};
    }

    void locate() {
        QFETCH(int, row);
        QFETCH(QString, selected);
        QFETCH(QList<int>, frame);
        MemoryEngine engine =
            engineWith("[{\"name\": \"Tabelle1\"}, {\"name\": \"Tabelle2\", "
                       "\"shapes\": [" +
                       shape("Rechteck", 10, 20, 30, 40) + ", " + shape("rechteck", 3, 4, 5, 6) +
                       ", " + shape("Rechteck", 40, 30, 50, 60) + "]}]");
        RecordingContext ctx(engine.application());
        ReportList list(shapesColumns());
        getShapesInfos(ctx, list);
        list.appendRow({"Weg", "Tabelle2", "1", "1", "1", "1"});
        engine.clearCalls();

        locateShapes(ctx, list, row);
        QCOMPARE(ctx.activated, QStringList{"Tabelle2"});
        QStringList selects = engine.callLog().filter(".Select");
        QCOMPARE(selects, selected.isEmpty() ? QStringList() : QStringList{selected});
        if (frame.isEmpty()) {
            QVERIFY(ctx.highlights.isEmpty());
        } else {
            QCOMPARE(ctx.highlights.size(), 1);
            QCOMPARE(ctx.highlights[0],
                     (std::array<int, 4>{frame[0], frame[1], frame[2], frame[3]}));
        }
    }

    // Without a shown workbook, a row, a sheet or any of the four numbers nothing happens, and a
    // failed activation stops before the engine is asked.
    void locateDoesNothing_data() {
        QTest::addColumn<bool>("init");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("activates");
        QTest::addColumn<bool>("activateCalled");
        QTest::newRow("no connection") << false << 2 << 0 << true << false;
        QTest::newRow("not loaded") << true << 0 << 0 << true << false;
        QTest::newRow("loaded, hidden") << true << 1 << 0 << true << false;
        QTest::newRow("no row selected") << true << 2 << -1 << true << false;
        QTest::newRow("row past the end") << true << 2 << 6 << true << false;
        QTest::newRow("no sheet") << true << 2 << 1 << true << false;
        QTest::newRow("no Left") << true << 2 << 2 << true << false;
        QTest::newRow("no Top") << true << 2 << 3 << true << false;
        QTest::newRow("no Width") << true << 2 << 4 << true << false;
        QTest::newRow("no Height") << true << 2 << 5 << true << false;
        QTest::newRow("activation fails") << true << 2 << 0 << false << true;
    }

    void locateDoesNothing() {
        QFETCH(bool, init);
        QFETCH(int, state);
        QFETCH(int, row);
        QFETCH(bool, activates);
        QFETCH(bool, activateCalled);
        MemoryEngine engine = engineWith("[{\"name\": \"Tabelle1\", \"shapes\": [" +
                                         shape("Rechteck", 1, 2, 3, 4) + "]}]");
        RecordingContext ctx(engine.application());
        ctx.init = init;
        ctx.state = state;
        ctx.activates = activates;
        ReportList list(shapesColumns());
        list.appendRow({"Rechteck", "Tabelle1", "1", "2", "3", "4"});
        list.appendRow({"Rechteck", "", "1", "2", "3", "4"});
        list.appendRow({"Rechteck", "Tabelle1", "", "2", "3", "4"});
        list.appendRow({"Rechteck", "Tabelle1", "1", "", "3", "4"});
        list.appendRow({"Rechteck", "Tabelle1", "1", "2", "", "4"});
        list.appendRow({"Rechteck", "Tabelle1", "1", "2", "3", ""});
        engine.clearCalls();

        locateShapes(ctx, list, row);
        QCOMPARE(ctx.activated.isEmpty(), !activateCalled);
        QVERIFY(ctx.highlights.isEmpty());
        QCOMPARE(engine.callLog(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestShapes)
#include "tst_shapes.moc"
