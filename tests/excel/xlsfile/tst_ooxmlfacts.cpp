// The facts of an .xlsx/.xlsm package: what the .xls reader gives from records comes from the
// parts, spelled the same; a damaged package is refused with a German reason, never a crash.
#include "OoxmlFacts.h"
#include "WorkbookFile.h"
#include "XlsFixture.h"
#include "ZipPackage.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <zip.h>

using namespace xlsfile;

namespace {

struct Part {
    QString name;
    QByteArray data;
};

// A zip package of the parts, written by libzip. With XLSFILE_SEED_DIR set, also a seed of
// fuzz_ooxml.
QByteArray package(const QList<Part>& parts, const QString& seedName = {}) {
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("p.zip")).toLocal8Bit();
    int error = 0;
    zip_t* zip = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const Part& part : parts) {
        zip_source_t* source =
            zip_source_buffer(zip, part.data.constData(), zip_uint64_t(part.data.size()), 0);
        zip_file_add(zip, part.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    }
    zip_close(zip);
    QFile file(QString::fromLocal8Bit(path));
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const QString root = qEnvironmentVariable("XLSFILE_SEED_DIR");
    if (!root.isEmpty() && !seedName.isEmpty()) {
        QDir(root).mkpath(QStringLiteral("fuzz_ooxml"));
        QFile seed(QDir(root).filePath(QStringLiteral("fuzz_ooxml/") + seedName));
        if (seed.open(QIODevice::WriteOnly))
            seed.write(bytes);
    }
    return bytes;
}

const QByteArray kRootRels =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";

QByteArray workbookRels(bool vba) {
    QByteArray rels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet" Target="/xl/chartsheets/sheet1.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/../worksheets/sheet2.xml"/>
<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
)";
    if (vba)
        rels += R"(<Relationship Id="rId5" Type="http://schemas.microsoft.com/office/2006/relationships/vbaProject" Target="vbaProject.bin"/>
)";
    return rels + "</Relationships>";
}

const QByteArray kWorkbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<workbookPr codeName="DieseArbeitsmappe"/>
<sheets>
<sheet name="Daten" sheetId="1" r:id="rId1"/>
<sheet name="Diagramm1" sheetId="2" state="hidden" r:id="rId2"/>
<sheet name="Geheim" sheetId="3" state="veryHidden" r:id="rId3"/>
</sheets>
<definedNames>
<definedName name="_xlnm.Print_Area" localSheetId="0">Daten!$A$1:$C$9</definedName>
<definedName name="_xlnm._FilterDatabase" localSheetId="2" hidden="1">Geheim!$A$1:$B$2</definedName>
<definedName name="Steuersatz">Daten!$B$1</definedName>
<definedName name="Berechnen" function="1" vbProcedure="1">Modul1.Berechnen</definedName>
<definedName name="Auto_Los" xlm="1">Makro1!$A$1</definedName>
<definedName name="Rechne" function="1" xlm="1">Makro1!$A$5</definedName>
<definedName name="Leer"></definedName>
</definedNames>
</workbook>)";

const QByteArray kSheet1 = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetPr codeName="Tabelle1"/>
<sheetData>
<row r="1"><c r="A1" s="1"><v>5</v></c><c r="B1" t="b"><v>1</v></c><c r="C1" t="e"><v>#N/A</v></c></row>
<row r="2"><c r="A2" s="2"><f>1/0</f><v>#DIV/0!</v></c><c r="B2" t="e"><f>1/0</f><v>#DIV/0!</v></c>
<c r="C2" t="b"><f>TRUE()</f><v>0</v></c><c r="D2" t="str"><f>"a"&amp;"b"</f><v>ab</v></c>
<c r="E2"><f>1+1</f><v>2.5</v></c><c r="F2"><f>1+1</f></c><c s="3"><f>G1</f><v>7</v></c></row>
<row r="1048576"><c r="XFD1048576" t="e"><v>#REF!</v></c></row>
</sheetData>
</worksheet>)";

const QByteArray kChartSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<chartsheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetPr codeName="Diagramm1"/></chartsheet>)";

const QByteArray kSheet2 = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData/></worksheet>)";

const QByteArray kStyles = R"(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="1"><numFmt numFmtId="164" formatCode="0.0&quot; €&quot;"/></numFmts>
<cellStyleXfs count="1"><xf numFmtId="0"/></cellStyleXfs>
<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="10"/><xf numFmtId="14"/></cellXfs>
<cellStyles count="1"><cellStyle name="Normal" xfId="0"/></cellStyles>
</styleSheet>)";

QByteArray vbaProjectBin() {
    using fixture::Module;
    QList<fixture::Entry> entries = fixture::vbaProject(
        {}, {Module{"Modul1", "Module=Modul1", true, "Attribute VB_Name = \"Modul1\"\r\nSub Berechnen()\r\nEnd Sub\r\n"},
             Module{"Tabelle1", "Document=Tabelle1/&H00000000", false, "Attribute VB_Name = \"Tabelle1\"\r\n"}});
    for (fixture::Entry& entry : entries)
        entry.path.remove(QRegularExpression(QStringLiteral("^_VBA_PROJECT_CUR/")));
    return fixture::compoundFile(entries);
}

QList<Part> workbookParts(bool vba) {
    QList<Part> parts{{"_rels/.rels", kRootRels},
                      {"xl/workbook.xml", kWorkbook},
                      {"xl/_rels/workbook.xml.rels", workbookRels(vba)},
                      {"xl/worksheets/sheet1.xml", kSheet1},
                      {"xl/chartsheets/sheet1.xml", kChartSheet},
                      {"xl/worksheets/sheet2.xml", kSheet2},
                      {"xl/styles.xml", kStyles}};
    if (vba)
        parts.append({"xl/vbaProject.bin", vbaProjectBin()});
    return parts;
}

// An .ods with two Basic libraries, one empty, and one whose name would leave its folder.
QList<Part> odsWithBasic() {
    return {
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
        {"Basic/script-lc.xml",
         R"(<library:libraries xmlns:library="http://openoffice.org/2000/library">
            <library:library library:name="Standard" library:link="false"/>
            <library:library library:name="VBAProject" library:link="false"/>
            <library:library library:name="../weg" library:link="false"/>
            </library:libraries>)"},
        {"Basic/Standard/script-lb.xml",
         R"(<library:library xmlns:library="http://openoffice.org/2000/library"
            library:name="Standard"/>)"},
        {"Basic/VBAProject/script-lb.xml",
         R"(<library:library xmlns:library="http://openoffice.org/2000/library"
            library:name="VBAProject"><library:element library:name="Modul1"/>
            <library:element library:name="Tabelle1"/></library:library>)"},
        {"Basic/VBAProject/Modul1.xml",
         "<script:module xmlns:script=\"http://openoffice.org/2000/script\" "
         "script:name=\"Modul1\" script:moduleType=\"normal\">Rem Attribute "
         "VBA_ModuleType=VBAModule\nOption VBASupport 1\nSub Start()\n    Beep\nEnd "
         "Sub\n</script:module>"},
        {"Basic/VBAProject/Tabelle1.xml",
         "<script:module xmlns:script=\"http://openoffice.org/2000/script\" "
         "script:name=\"Tabelle1\" script:moduleType=\"document\"></script:module>"}};
}

QString describe(const CellFact& cell) {
    static const char* kinds[] = {"CachedFormulaError",  "LogicalConstant",
                                  "ErrorConstant",       "CachedFormulaLogical",
                                  "CachedFormulaNumber", "CachedFormulaText"};
    QString value = QString::number(cell.value);
    if (cell.kind == CellFact::CachedFormulaNumber)
        value = QString::number(cell.number);
    else if (cell.kind == CellFact::CachedFormulaText)
        value = u'"' + cell.text + u'"';
    return QStringLiteral("R%1C%2 %3 %4")
        .arg(cell.row)
        .arg(cell.column)
        .arg(QLatin1String(kinds[cell.kind]), value);
}

} // namespace

class TestOoxmlFacts : public QObject {
    Q_OBJECT

private slots:
    void sheets() {
        const XlsFacts facts = readOoxmlFacts(package(workbookParts(false), "workbook"));
        QCOMPARE(facts.workbookCodeName, "DieseArbeitsmappe");
        QCOMPARE(facts.sheets.size(), 3);
        const SheetFact& data = facts.sheets[0];
        QCOMPARE(data.name, "Daten");
        QCOMPARE(data.kind, SheetKind::Worksheet);
        QCOMPARE(data.visibility, 0);
        QCOMPARE(data.codeName, "Tabelle1");
        QCOMPARE(facts.sheets[1].kind, SheetKind::Chart);
        QCOMPARE(facts.sheets[1].visibility, 1);
        QCOMPARE(facts.sheets[1].codeName, "Diagramm1");
        QCOMPARE(facts.sheets[2].visibility, 2);
        QVERIFY(!facts.hasVbaProject);
    }

    // Built-in names lose their "_xlnm." prefix, as the .xls reader spells them; scope is the
    // 1-based sheet; function, vbProcedure and xlm give the macro type.
    void names() {
        const XlsFacts facts = readOoxmlFacts(package(workbookParts(false)));
        QStringList described;
        for (const NameFact& name : facts.names)
            described << QStringLiteral("%1 %2 %3%4%5%6")
                             .arg(name.name)
                             .arg(name.sheetScope)
                             .arg(name.macroType)
                             .arg(name.hidden ? " hidden" : "")
                             .arg(name.builtin ? " builtin" : "")
                             .arg(name.hasFormula ? "" : " noformula");
        QCOMPARE(described, QStringList({"Print_Area 1 -4142 builtin",
                                         "_FilterDatabase 3 -4142 hidden builtin",
                                         "Steuersatz 0 -4142", "Berechnen 0 3", "Auto_Los 0 2",
                                         "Rechne 0 1", "Leer 0 -4142 noformula"}));
    }

    // Saved results and constants as the .xls reader gives them, with every cell's style; a
    // cell without r follows the one before; XFD1048576 keeps its numbers; a formula without
    // saved value (F2) has no fact.
    void cells() {
        const XlsFacts facts = readOoxmlFacts(package(workbookParts(false)));
        QStringList described;
        for (const CellFact& cell : facts.sheets[0].cells)
            described << describe(cell);
        // A2's value is no number and it claims no type: left to LibreOffice.
        QCOMPARE(described, QStringList({"R1C2 LogicalConstant 1", "R1C3 ErrorConstant 2042",
                                         "R2C2 CachedFormulaError 2007",
                                         "R2C3 CachedFormulaLogical 0",
                                         "R2C4 CachedFormulaText \"ab\"",
                                         "R2C5 CachedFormulaNumber 2.5",
                                         "R2C7 CachedFormulaNumber 7",
                                         "R1048576C16384 ErrorConstant 2023"}));
        QStringList xfs;
        for (const CellXf& cell : facts.sheets[0].cellXfs) {
            if (cell.xf != 0)
                xfs << QStringLiteral("R%1C%2 %3").arg(cell.row).arg(cell.column).arg(cell.xf);
        }
        QCOMPARE(xfs, QStringList({"R1C1 1", "R2C1 2", "R2C7 3"}));
        QCOMPARE(facts.xfFormats, QStringList({"General", "0.0\" €\"", "0.00%", "m/d/yyyy"}));
    }

    void vbaProject() {
        const XlsFacts facts = readOoxmlFacts(package(workbookParts(true), "workbook-vba"));
        QVERIFY(facts.hasVbaProject);
        QVERIFY2(facts.vbaProblem.isEmpty(), qPrintable(facts.vbaProblem));
        QCOMPARE(facts.modules.size(), 2);
        QCOMPARE(facts.modules[0].name, "Modul1");
        QCOMPARE(facts.modules[0].type, 1);
        QVERIFY(facts.modules[0].source.contains("Sub Berechnen()"));
        QCOMPARE(facts.modules[1].type, 100);
    }

    void damagedVbaProjectIsSaidNotThrown() {
        QList<Part> parts = workbookParts(true);
        parts.last().data = "kein Verbunddokument";
        const XlsFacts facts = readOoxmlFacts(package(parts));
        QVERIFY(facts.hasVbaProject);
        QVERIFY(facts.vbaProblem.startsWith("Das VBA-Projekt der Arbeitsmappe ist beschädigt"));
    }

    // The format shows in the bytes: compound file, OOXML, binary OOXML, OpenDocument.
    void tellsFormats() {
        QCOMPARE(readWorkbookFile(package(workbookParts(false))).format, WorkbookFormat::Ooxml);
        const WorkbookFile ods = readWorkbookFile(
            package({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}}));
        QCOMPARE(ods.format, WorkbookFormat::Ods);
        QVERIFY(ods.facts && !ods.facts->hasVbaProject);
        QCOMPARE(readWorkbookFile(package({{"xl/workbook.bin", "x"}})).format,
                 WorkbookFormat::Xlsb);
        QVERIFY(!readWorkbookFile(package({{"xl/workbook.bin", "x"}})).facts);
    }

    // An .ods: its Basic modules as VBA modules, LibreOffice's own lines for imported VBA left
    // out; nothing else.
    void odsBasicModules() {
        const WorkbookFile file = readWorkbookFile(package(odsWithBasic(), "ods-basic"));
        QCOMPARE(file.format, WorkbookFormat::Ods);
        QVERIFY(file.facts && file.facts->hasVbaProject && file.facts->sheets.isEmpty());
        QCOMPARE(file.facts->modules.size(), 2);
        QCOMPARE(file.facts->modules[0].name, "Modul1");
        QCOMPARE(file.facts->modules[0].type, 1);
        QCOMPARE(file.facts->modules[0].source, "Sub Start()\r\n    Beep\r\nEnd Sub\r\n");
        QCOMPARE(file.facts->modules[1].type, 100);
    }

    void refusesDamagedPackages_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray whole = package(workbookParts(false));
        QTest::newRow("cut short") << whole.left(whole.size() / 2)
                                   << "das ZIP-Paket ist nicht lesbar";
        QTest::newRow("only the signature") << QByteArray("PK\x03\x04", 4)
                                            << "das ZIP-Paket ist nicht lesbar";
        QList<Part> noWorkbook = workbookParts(false);
        noWorkbook.removeAt(1);
        QTest::newRow("no workbook part") << package(noWorkbook)
                                          << "der Teil „xl/workbook.xml“ fehlt";
        QTest::newRow("no relationships") << package({{"xl/workbook.xml", kWorkbook}})
                                          << "das Paket nennt kein Dokument";
        QList<Part> badXml = workbookParts(false);
        badXml[3].data = "<worksheet><sheetData><row>";
        QTest::newRow("sheet XML cut short")
            << package(badXml) << "„xl/worksheets/sheet1.xml“ ist kein gültiges XML";
        QByteArray flipped = whole;
        // A byte inside the first part's compressed data: its checksum no longer fits.
        flipped[40] = char(flipped[40] ^ 0x55);
        QTest::newRow("a part's bytes changed") << flipped << "";
        QTest::newRow("other mimetype")
            << package({{"mimetype", "application/vnd.oasis.opendocument.text"}}) << "";
    }
    void refusesDamagedPackages() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        try {
            readWorkbookFile(bytes);
            QFAIL("read");
        } catch (const XlsFileError& error) {
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
            QVERIFY(error.reason() == XlsFileError::Reason::Damaged ||
                    error.reason() == XlsFileError::Reason::NotWorkbook);
        }
    }

    // A package that unpacks to far more than its size allows stops at the limit.
    void limitsWhatUnpacks() {
        QList<Part> parts = workbookParts(false);
        parts[3].data = kSheet1 + QByteArray(ZipPackage::unpackLimit(0), ' ');
        try {
            readOoxmlFacts(package(parts));
            QFAIL("read");
        } catch (const XlsFileError& error) {
            QVERIFY2(error.message().contains("entpackt sich zu mehr"), qPrintable(error.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestOoxmlFacts)
#include "tst_ooxmlfacts.moc"
