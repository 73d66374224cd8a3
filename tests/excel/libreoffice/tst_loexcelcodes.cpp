// Excel's names and numbers for what LibreOffice keeps differently: macro names from script
// URLs, chart data ranges, names' plain references, chart type numbers from the look of a chart
// model. The engine tests cover the chart types that test workbooks can carry; these are the
// rest.
#include "A1Text.h"
#include "AbsoluteReference.h"
#include "ChartTypeNumber.h"
#include "MacroName.h"
#include "RangeList.h"

#include <QTest>

using lo::ChartLook;
using Family = ChartLook::Family;
using Solid = ChartLook::Solid;

Q_DECLARE_METATYPE(ChartLook)

namespace {

ChartLook look(Family family, std::initializer_list<bool ChartLook::*> flags = {},
               Solid solid = Solid::Box) {
    ChartLook result;
    result.family = family;
    result.lines = false;
    for (bool ChartLook::*flag : flags)
        result.*flag = true;
    result.solid = solid;
    return result;
}

} // namespace

class TestLoExcelCodes : public QObject {
    Q_OBJECT

private slots:
    void macroNames_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("none") << ""
                              << "";
        QTest::newRow("standard module")
            << "vnd.sun.star.script:VBAProject.Modul1.Start?language=Basic&location=document"
            << "Modul1.Start";
        QTest::newRow("sheet module")
            << "vnd.sun.star.script:VBAProject.Tabelle1.Klick?language=Basic&location=document"
            << "Tabelle1.Klick";
        QTest::newRow("umlaut") << "vnd.sun.star.script:VBAProject.Modul1.Zählen?language=Basic"
                                   "&location=document"
                                << "Modul1.Zählen";
        // Not the workbook's own VBA: named by the whole URL.
        QTest::newRow("application Basic")
            << "vnd.sun.star.script:Standard.Module1.Main?language=Basic&location=application"
            << "vnd.sun.star.script:Standard.Module1.Main?language=Basic&location=application";
        QTest::newRow("Python")
            << "vnd.sun.star.script:hallo.py$main?language=Python&location=user"
            << "vnd.sun.star.script:hallo.py$main?language=Python&location=user";
        QTest::newRow("no module") << "vnd.sun.star.script:Start?language=Basic&location=document"
                                   << "vnd.sun.star.script:Start?language=Basic&location=document";
    }

    void macroNames() {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(lo::excelMacroName(url), name);
    }

    void rangeLists_data() {
        QTest::addColumn<QString>("representation");
        QTest::addColumn<QStringList>("ranges");
        QTest::newRow("one") << "$Daten.$B$1:$B$3" << QStringList{"$Daten.$B$1:$B$3"};
        QTest::newRow("two") << "$Daten.$B$1:$B$3;$Daten.$D$1"
                             << QStringList{"$Daten.$B$1:$B$3", "$Daten.$D$1"};
        QTest::newRow("semicolon in a sheet name")
            << "$'Meine;Daten'.$A$1;$Daten.$A$2"
            << QStringList{"$'Meine;Daten'.$A$1", "$Daten.$A$2"};
        QTest::newRow("empty") << "" << QStringList{""};
    }

    void rangeLists() {
        QFETCH(QString, representation);
        QFETCH(QStringList, ranges);
        QCOMPARE(lo::splitRangeList(representation), ranges);
    }

    // Only a content that is nothing but one absolute block on one sheet is read as one; all
    // else is left to the engine (an empty sheet in the answer).
    void absoluteReferences_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("address");
        QTest::newRow("cell") << "$Daten.$A$1"
                              << "Daten"
                              << "$A$1";
        QTest::newRow("block") << "$Daten.$B$2:$D$5"
                               << "Daten"
                               << "$B$2:$D$5";
        QTest::newRow("corners swapped") << "$Daten.$D$5:$B$2"
                                         << "Daten"
                                         << "$B$2:$D$5";
        QTest::newRow("quoted sheet") << "$'Mein ''Blatt'''.$IV$65536"
                                      << "Mein 'Blatt'"
                                      << "$IV$65536";
        QTest::newRow("relative column") << "$Daten.A$1"
                                         << ""
                                         << "";
        QTest::newRow("relative sheet") << "Daten.$A$1"
                                        << ""
                                        << "";
        QTest::newRow("second sheet") << "$Daten.$A$1:$Mehr.$B$2"
                                      << ""
                                      << "";
        QTest::newRow("whole column") << "$Daten.$A:$A"
                                      << ""
                                      << "";
        QTest::newRow("beyond the grid") << "$Daten.$IW$1"
                                         << ""
                                         << "";
        QTest::newRow("formula") << "$Daten.$A$1+1"
                                 << ""
                                 << "";
        QTest::newRow("list") << "$Daten.$A$1;$Daten.$B$1"
                              << ""
                              << "";
        QTest::newRow("deleted sheet") << "$#REF!.$A$1"
                                       << ""
                                       << "";
        QTest::newRow("other file") << "'file:///m.xls'#$Daten.$A$1"
                                    << ""
                                    << "";
        QTest::newRow("lower case") << "$Daten.$a$1"
                                    << ""
                                    << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }

    void absoluteReferences() {
        QFETCH(QString, content);
        QFETCH(QString, sheet);
        QFETCH(QString, address);
        const auto block = lo::absoluteReference(content, excel::kXlsGrid);
        QCOMPARE(block.has_value(), !sheet.isEmpty());
        if (block) {
            QCOMPARE(block->sheet, sheet);
            QCOMPARE(excel::absoluteAddress(block->block, excel::kXlsGrid), address);
        }
    }

    void chartTypes_data() {
        QTest::addColumn<ChartLook>("look");
        QTest::addColumn<int>("type");
        QTest::newRow("3D column, deep")
            << look(Family::Column, {&ChartLook::threeD, &ChartLook::deep}) << -4100;
        QTest::newRow("3D stacked bar")
            << look(Family::Column,
                    {&ChartLook::threeD, &ChartLook::horizontal, &ChartLook::stacked})
            << 61;
        QTest::newRow("cylinder column")
            << look(Family::Column, {&ChartLook::threeD}, Solid::Cylinder) << 92;
        QTest::newRow("cylinder column, deep")
            << look(Family::Column, {&ChartLook::threeD, &ChartLook::deep}, Solid::Cylinder) << 98;
        QTest::newRow("cone bar 100%") << look(Family::Column,
                                               {&ChartLook::threeD, &ChartLook::horizontal,
                                                &ChartLook::stacked, &ChartLook::percent},
                                               Solid::Cone)
                                       << 104;
        QTest::newRow("pyramid column stacked")
            << look(Family::Column, {&ChartLook::threeD, &ChartLook::stacked}, Solid::Pyramid)
            << 107;
        QTest::newRow("pyramid column, deep")
            << look(Family::Column, {&ChartLook::threeD, &ChartLook::deep}, Solid::Pyramid) << 112;
        QTest::newRow("line without markers") << look(Family::Line, {&ChartLook::lines}) << 4;
        QTest::newRow("stacked line without markers")
            << look(Family::Line, {&ChartLook::lines, &ChartLook::stacked}) << 63;
        QTest::newRow("3D stacked area")
            << look(Family::Area, {&ChartLook::threeD, &ChartLook::stacked}) << 78;
        QTest::newRow("exploded pie") << look(Family::Pie, {&ChartLook::exploded}) << 69;
        QTest::newRow("exploded 3D pie")
            << look(Family::Pie, {&ChartLook::threeD, &ChartLook::exploded}) << 70;
        QTest::newRow("exploded doughnut")
            << look(Family::Pie, {&ChartLook::rings, &ChartLook::exploded}) << 80;
        QTest::newRow("scatter, smooth lines and markers")
            << look(Family::Scatter, {&ChartLook::lines, &ChartLook::smooth, &ChartLook::markers})
            << 72;
        QTest::newRow("scatter, smooth lines")
            << look(Family::Scatter, {&ChartLook::lines, &ChartLook::smooth}) << 73;
        QTest::newRow("scatter, lines and markers")
            << look(Family::Scatter, {&ChartLook::lines, &ChartLook::markers}) << 74;
        QTest::newRow("scatter, lines") << look(Family::Scatter, {&ChartLook::lines}) << 75;
        QTest::newRow("radar") << look(Family::Radar, {&ChartLook::lines}) << -4151;
        QTest::newRow("filled radar") << look(Family::FilledRadar) << 82;
        QTest::newRow("bubble") << look(Family::Bubble) << 15;
        QTest::newRow("stock high-low-close") << look(Family::Stock) << 88;
        QTest::newRow("stock open-high-low-close")
            << look(Family::Stock, {&ChartLook::openValues}) << 89;
        QTest::newRow("stock with volume") << look(Family::Stock, {&ChartLook::volume}) << 90;
        QTest::newRow("stock with volume and open")
            << look(Family::Stock, {&ChartLook::volume, &ChartLook::openValues}) << 91;
        QTest::newRow("no Excel type") << look(Family::Other) << 51;
    }

    void chartTypes() {
        QFETCH(ChartLook, look);
        QFETCH(int, type);
        QCOMPARE(lo::excelChartType(look), type);
    }
};

QTEST_GUILESS_MAIN(TestLoExcelCodes)
#include "tst_loexcelcodes.moc"
