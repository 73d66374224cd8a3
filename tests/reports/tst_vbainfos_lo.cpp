// The VBA procedures report on the LibreOffice engine, on a workbook the fixture builder makes:
// names, kinds, start lines and line counts as the VBA editor shows them.
#include "EngineTestSupport.h"
#include "Fixtures.h"
#include "RecordingContext.h"
#include "VBAList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using excel::Variant;

namespace {

// Modul1 as the VBA editor shows it (line numbers on the right):
//   Option Explicit                      1  declarations
//                                        2  Summe 2..5
//   Public Function Summe(a, b)          3
//       Summe = a + b                    4
//   End Function                         5
//                                        6  Hallo 6..9
//   Private Sub Hallo()                  7
//       MsgBox "Hallo"                   8
//   End Sub                              9
//   ' Hilfsroutine                      10  Hilfe 10..12
//   Sub Hilfe()                         11
//   End Sub                             12
//   Function Letzte()                   13  Letzte 13..14
//   End Function                        14
// Modul2 holds declarations only.
const char* kModul1 = "Option Explicit\n"
                      "\n"
                      "Public Function Summe(a, b)\n"
                      "    Summe = a + b\n"
                      "End Function\n"
                      "\n"
                      "Private Sub Hallo()\n"
                      "    MsgBox \"Hallo\"\n"
                      "End Sub\n"
                      "' Hilfsroutine\n"
                      "Sub Hilfe()\n"
                      "End Sub\n"
                      "Function Letzte()\n"
                      "End Function\n";

QByteArray spec() {
    const QJsonObject modules{{"Modul1", kModul1},
                              {"Modul2", "Option Explicit\nPublic Const MWST = 19\n"}};
    const QJsonObject sheet{{"name", "Tabelle1"}, {"cells", QJsonObject{{"A1", 1}}}};
    const QJsonObject workbook{{"file", "Makros.xls"},
                               {"sheets", QJsonArray{sheet}},
                               {"vba", QJsonObject{{"modules", modules}}}};
    return QJsonDocument(QJsonObject{{"workbooks", QJsonArray{workbook}}}).toJson();
}

// What the report wrote: the memo starts with one empty line of its own.
QStringList written(RecordingContext& ctx) {
    return ctx.protocol().lines().mid(1);
}

} // namespace

class TestVBAInfosLo : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_files;
    RunningEngine m_office;

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(fixtures::buildWorkbooks(spec(), m_files.path(), &error), qPrintable(error));
        QVERIFY2(m_office.start(&error), qPrintable(error));
    }

    void cleanupTestCase() { m_office.stop(); }

    void standardModuleAsTheEditorShowsIt() {
        const Variant app = m_office.app;
        app.get("Workbooks").call("Open", {m_files.filePath(QStringLiteral("Makros.xls"))});
        RecordingContext ctx(app);
        ReportList list(vbaColumns());

        getVBAInfos(ctx, list);

        QStringList rows;
        for (int row = 0; row < list.rows(); ++row)
            rows << list.rowTexts(row).join(QLatin1Char('|'));
        QCOMPARE(rows, (QStringList{"Summe|Function|Modul1|2|4", "Hallo|Sub|Modul1|6|4",
                                    "Hilfe|Sub|Modul1|10|3", "Letzte|Function|Modul1|13|2"}));
        QCOMPARE(ctx.steps, 4);
        // A file LibreOffice wrote carries no VBIDE reference: the report adds it in memory.
        QCOMPARE(
            written(ctx),
            (QStringList{QString(), "-> Add VBE-Guid! - {0002E157-0000-0000-C000-000000000046}"}));
        app.get("ActiveWorkbook").call("Close");
    }
};

QTEST_GUILESS_MAIN(TestVBAInfosLo)
#include "tst_vbainfos_lo.moc"
