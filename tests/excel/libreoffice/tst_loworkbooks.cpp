// The LibreOffice engine on workbooks made by the fixture builder: workbooks, sheets, cells,
// names, validations and the VBA project, read through the automation layer.
#include "AutomationError.h"
#include "EngineTestSupport.h"
#include "Fixtures.h"
#include "Variant.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

using excel::Variant;

namespace {

QByteArray fileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QStringList listing(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

} // namespace

class TestLoWorkbooks : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_files;
    RunningEngine m_office;

    QString path(const char* name) const { return m_files.filePath(QLatin1String(name)); }
    Variant open(const char* name) {
        return m_office.app.get("Workbooks").call("Open", {path(name)});
    }
    Variant sheet(const Variant& book, const char* name) {
        return book.get("Sheets").call("Item", {QString::fromUtf8(name)});
    }

    // A second engine that asks LibreOffice for every cell, started on first use.
    TestEngine m_directSetup;
    std::unique_ptr<excel::Engine> m_direct;
    Variant m_directFormulas;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void openAddAndClose();
    void germanInterfaceEnglishAnswers();
    void openRefusesBadFiles_data();
    void openRefusesBadFiles();
    void openLeavesTheFileAsItWas();
    void sheetsByIndexAndName();
    void sheetKindsAndVisibility();
    void unprotect();
    void usedRangeAndAddresses();
    void strayFarCell();
    void cellContents_data();
    void cellContents();
    void constantsFromTheFile();
    void formulasAsLibreOfficePrintsThem_data();
    void formulasAsLibreOfficePrintsThem();
    void rangeGeometryAndFormat();
    void validations_data();
    void validations();
    void names();
    void vbaProject();
    void vbComponents();
    void codeModule_data();
    void codeModule();
    void procOfLineSetsTheKind();
    void references_data();
    void references();
    void projectWithoutMacros();
};

void TestLoWorkbooks::initTestCase() {
    QString error;
    QFile spec(QStringLiteral(ML_TEST_DIR "/workbooks.json"));
    QVERIFY(spec.open(QIODevice::ReadOnly));
    QVERIFY2(fixtures::buildWorkbooks(spec.readAll(), m_files.path(), &error), qPrintable(error));
    QVERIFY2(m_office.start(&error), qPrintable(error));
}

void TestLoWorkbooks::cleanupTestCase() {
    m_office.stop();
    m_directFormulas = Variant();
    if (m_direct)
        m_direct->terminate();
    m_direct.reset();
    QCOMPARE(officeProcessesListening(m_office.setup.options.pipeName), 0);
    QCOMPARE(officeProcessesListening(m_directSetup.options.pipeName), 0);
    QCOMPARE(zombieChildren(), 0);
}

void TestLoWorkbooks::cleanup() {
    // Each test starts with no workbook open.
    closeAllWorkbooks(m_office.app);
}

void TestLoWorkbooks::openAddAndClose() {
    QVERIFY(m_office.app.get("ActiveWorkbook").isNothing());
    const Variant blank = m_office.app.get("Workbooks").call("Add");
    QVERIFY(!blank.get("Name").toString().endsWith(".xls"));
    const Variant book = open("Inventur.xls");
    QCOMPARE(book.get("Name").toString(), QStringLiteral("Inventur.xls"));
    QCOMPARE(m_office.app.get("ActiveWorkbook").get("Name").toString(),
             QStringLiteral("Inventur.xls"));
    QCOMPARE(m_office.app.get("Workbooks").get("Count").toInt(), 2);
    blank.call("Activate");
    QCOMPARE(m_office.app.get("ActiveWorkbook").get("Name").toString(),
             blank.get("Name").toString());
    m_office.app.get("ActiveWorkbook").call("Close");
    QCOMPARE(m_office.app.get("ActiveWorkbook").get("Name").toString(),
             QStringLiteral("Inventur.xls"));
    QCOMPARE(m_office.app.get("Workbooks").get("Count").toInt(), 1);
}

// The engine's own windows speak German (a blank workbook's sheet is named as German Excel names
// it); formulas, texts, error texts and format codes still reach us in Excel's English form.
void TestLoWorkbooks::germanInterfaceEnglishAnswers() {
    const Variant blank = m_office.app.get("Workbooks").call("Add");
    QCOMPARE(blank.get("Sheets").call("Item", {1}).get("Name").toString(),
             QStringLiteral("Tabelle1"));
    const Variant data = sheet(open("Inventur.xls"), "Tabelle1");
    const QList<std::pair<QString, QString>> answers{
        {"Formula", "=SUM(Daten!A1:A3,5)"}, {"Text", "11"}, {"NumberFormat", "General"}};
    for (const auto& [member, expected] : answers)
        QCOMPARE(data.call("Range", {"C4"}).get(member).toString(), expected);
    QCOMPARE(data.call("Range", {"B3"}).get("Text").toString(), QStringLiteral("#DIV/0!"));
    QCOMPARE(data.call("Range", {"D5"}).get("Text").toString(), QStringLiteral("TRUE"));
    QCOMPARE(data.call("Range", {"B4"}).get("Text").toString(), QStringLiteral("1.5"));
}

void TestLoWorkbooks::openRefusesBadFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("text") << QByteArray("Name;Wert\nA;1\n") << true;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("truncated") << QByteArray("TRUNC") << true;
}

void TestLoWorkbooks::openRefusesBadFiles() {
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    const QString bad =
        m_files.filePath(QStringLiteral("Kaputt-%1.xls").arg(QTest::currentDataTag()));
    if (exists) {
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (content == "TRUNC") {
            QFile good(path("Inventur.xls"));
            QVERIFY(good.open(QIODevice::ReadOnly));
            content = good.read(good.size() / 2);
        }
        file.write(content);
    }
    const Variant blank = m_office.app.get("Workbooks").call("Add");
    try {
        m_office.app.get("Workbooks").call("Open", {bad});
        QFAIL("Open accepted a bad file");
    } catch (const excel::AutomationError& e) {
        QVERIFY2(!e.message().isEmpty(), "no message");
    }
    // The engine stays usable and the blank workbook stays open.
    QCOMPARE(m_office.app.get("Workbooks").get("Count").toInt(), 1);
    QCOMPARE(open("Inventur.xls").get("Sheets").get("Count").toInt(), 4);
    QVERIFY(m_office.engine->isAlive());
}

void TestLoWorkbooks::openLeavesTheFileAsItWas() {
    const QByteArray before = fileHash(path("Inventur.xls"));
    const QStringList folderBefore = listing(m_files.path());
    const Variant book = open("Inventur.xls");
    sheet(book, "Geschützt").call("Unprotect", {"geheim"});
    sheet(book, "Versteckt").put("Visible", true);
    QVERIFY(listing(m_files.path()) == folderBefore); // no lock file while open
    book.call("Close");
    QCOMPARE(fileHash(path("Inventur.xls")), before);
    QCOMPARE(listing(m_files.path()), folderBefore);
}

void TestLoWorkbooks::sheetsByIndexAndName() {
    const Variant sheets = open("Inventur.xls").get("Sheets");
    QCOMPARE(sheets.get("Count").toInt(), 4);
    QCOMPARE(sheets.call("Item", {1}).get("Name").toString(), QStringLiteral("Tabelle1"));
    QCOMPARE(sheets.call("Item", {"Daten"}).get("Name").toString(), QStringLiteral("Daten"));
    QVERIFY_THROWS_EXCEPTION(excel::AutomationError, sheets.call("Item", {"Gibt es nicht"}));
    QVERIFY_THROWS_EXCEPTION(excel::AutomationError, sheets.call("Item", {5}));
    // The unknown name must not have cost the connection.
    QCOMPARE(sheets.call("Item", {4}).get("Name").toString(), QStringLiteral("Daten"));
    sheets.call("Item", {"Daten"}).call("Activate");
    QCOMPARE(m_office.app.get("ActiveWorkbook").get("ActiveSheet").get("Name").toString(),
             QStringLiteral("Daten"));
}

void TestLoWorkbooks::sheetKindsAndVisibility() {
    const Variant book = open("Konstanten.xls");
    QCOMPARE(book.get("Sheets").get("Count").toInt(), 3);
    QCOMPARE(book.get("Charts").get("Count").toInt(), 1);
    QCOMPARE(book.get("Charts").call("Item", {1}).get("Name").toString(),
             QStringLiteral("Diagramm1"));
    QCOMPARE(book.get("Worksheets").get("Count").toInt(), 2);
    QCOMPARE(book.get("DialogSheets").get("Count").toInt(), 0);
    // A chart sheet has no cells.
    QVERIFY_THROWS_EXCEPTION(excel::AutomationError, sheet(book, "Diagramm1").get("UsedRange"));

    const Variant secret = sheet(book, "Geheim");
    QCOMPARE(secret.get("Visible").toInt(), 2);
    secret.put("Visible", true);
    QCOMPARE(secret.get("Visible").toInt(), -1);

    const Variant other = open("Inventur.xls");
    const Variant hidden = sheet(other, "Versteckt");
    QCOMPARE(hidden.get("Visible").toInt(), 0);
    hidden.put("Visible", true);
    QCOMPARE(hidden.get("Visible").toInt(), -1);
    QCOMPARE(sheet(other, "Tabelle1").get("Visible").toInt(), -1);
}

void TestLoWorkbooks::unprotect() {
    const Variant book = open("Inventur.xls");
    const Variant locked = sheet(book, "Geschützt");
    QVERIFY_THROWS_EXCEPTION(excel::AutomationError, locked.call("Unprotect", {"falsch"}));
    locked.call("Unprotect", {"geheim"});
    // Unprotected sheets accept any password.
    locked.call("Unprotect", {"falsch"});
    sheet(book, "Tabelle1").call("Unprotect", {""});
}

// One cell at A1 and one at XFD1048576: a used range of 17 billion cells, too many to hold as one
// block, is served cell by cell.
void TestLoWorkbooks::strayFarCell() {
    const Variant used = sheet(open("Streuung.xlsx"), "Weit").get("UsedRange");
    QCOMPARE(used.get("Address").toString(), QStringLiteral("$1:$1048576")); // the whole sheet
    QCOMPARE(used.get("Rows").get("Count").toInt(), 1048576);
    QCOMPARE(used.get("Columns").get("Count").toInt(), 16384);
    QCOMPARE(used.call("Item", {1, 1}).get("Value").toDouble(), 1.0);
    const Variant corner = used.call("Item", {1048576, 16384});
    QCOMPARE(corner.get("Formula").toString(), QStringLiteral("=A1*2"));
    QCOMPARE(corner.get("Value").toDouble(), 2.0);
    QCOMPARE(used.call("Item", {2, 2}).get("Formula").toString(), QString());
}

void TestLoWorkbooks::usedRangeAndAddresses() {
    const Variant book = open("Inventur.xls");
    const Variant used = sheet(book, "Daten").get("UsedRange");
    QCOMPARE(used.get("Row").toInt(), 1);
    QCOMPARE(used.get("Column").toInt(), 1);
    QCOMPARE(used.get("Rows").get("Count").toInt(), 7);
    QCOMPARE(used.get("Columns").get("Count").toInt(), 4);
    QCOMPARE(used.get("Address").toString(), QStringLiteral("$A$1:$D$7"));

    const Variant first = sheet(book, "Tabelle1").get("UsedRange");
    QCOMPARE(first.get("Address").toString(), QStringLiteral("$B$2:$E$5"));
    const Variant cell = sheet(book, "Tabelle1").get("Cells").call("Item", {3, 2});
    QCOMPARE(cell.get("Address").toString(), QStringLiteral("$B$3"));
    QCOMPARE(cell.get("Worksheet").get("Name").toString(), QStringLiteral("Tabelle1"));
    const Variant range = sheet(book, "Tabelle1").call("Range", {"$B$2:$D$5", Variant::missing()});
    QCOMPARE(range.get("Count").toInt(), 12);
    QCOMPARE(range.call("Item", {2, 3}).get("Address").toString(), QStringLiteral("$D$3"));
    // A row or column of the block, by Rows(i) or Rows.Item(i).
    QCOMPARE(range.call("Rows", {2}).get("Address").toString(), QStringLiteral("$B$3:$D$3"));
    QCOMPARE(range.get("Columns").call("Item", {3}).get("Address").toString(),
             QStringLiteral("$D$2:$D$5"));
    QVERIFY_THROWS_EXCEPTION(excel::AutomationError, range.get("Columns").call("Item", {4}));
    QVERIFY_THROWS_EXCEPTION(excel::AutomationError,
                             sheet(book, "Tabelle1").call("Range", {"kein Bereich"}));
}

void TestLoWorkbooks::cellContents_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<Variant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("number") << "B2"
                            << "1" << Variant(1.0) << "1";
    QTest::newRow("decimal") << "B4"
                             << "1.5" << Variant(1.5) << "1.5";
    QTest::newRow("text") << "D2"
                          << "abc" << Variant("abc") << "abc";
    QTest::newRow("empty") << "A1"
                           << "" << Variant() << "";
    QTest::newRow("formula") << "C2"
                             << "=B2*2" << Variant(2.0) << "2";
    QTest::newRow("text result") << "D3"
                                 << "=IF(B2>0,\"ja\",\"nein\")" << Variant("ja") << "ja";
    QTest::newRow("other sheet") << "C4"
                                 << "=SUM(Daten!A1:A3,5)" << Variant(11.0) << "11";
    QTest::newRow("logical result") << "D5"
                                    << "=B2>0" << Variant(true) << "TRUE";
    QTest::newRow("false result") << "E4"
                                  << "=B2<0" << Variant(false) << "FALSE";
    QTest::newRow("div0") << "B3"
                          << "=1/0" << Variant::error(2007) << "#DIV/0!";
    QTest::newRow("na") << "E5"
                        << "=NA()" << Variant::error(2042) << "#N/A";
}

void TestLoWorkbooks::cellContents() {
    QFETCH(QString, address);
    QFETCH(QString, formula);
    QFETCH(Variant, value);
    QFETCH(QString, text);
    const Variant cell = sheet(open("Inventur.xls"), "Tabelle1").call("Range", {address});
    QCOMPARE(cell.get("Formula").toString(), formula);
    const Variant v = cell.get("Value");
    QCOMPARE(v.kind(), value.kind());
    if (value.isError())
        QCOMPARE(v.errorCode(), value.errorCode());
    else if (!value.isEmpty())
        QCOMPARE(v.toString(), value.toString());
    QCOMPARE(cell.get("Text").toString(), text);
}

void TestLoWorkbooks::constantsFromTheFile() {
    const Variant cells = sheet(open("Konstanten.xls"), "Daten").get("Cells");
    const Variant logical = cells.call("Item", {1, 3});
    QCOMPARE(logical.get("Formula").toString(), QStringLiteral("TRUE"));
    QCOMPARE(logical.get("Value").kind(), Variant::Kind::Boolean);
    QCOMPARE(logical.get("Value").toBool(), true);
    QCOMPARE(cells.call("Item", {4, 3}).get("Formula").toString(), QStringLiteral("FALSE"));
    const Variant error = cells.call("Item", {2, 3});
    QCOMPARE(error.get("Formula").toString(), QStringLiteral("#N/A"));
    QCOMPARE(error.get("Value").errorCode(), 2042);
    // The result cached in the file wins over LibreOffice's recalculation.
    const Variant cached = cells.call("Item", {3, 3});
    QCOMPARE(cached.get("Formula").toString(), QStringLiteral("=1+1"));
    QCOMPARE(cached.get("Value").errorCode(), 2042);
    QCOMPARE(cached.get("Text").toString(), QStringLiteral("#N/A"));
    // LibreOffice would say Err:502 for LOG(-1); Excel cached #NUM!.
    const Variant log = cells.call("Item", {5, 3});
    QCOMPARE(log.get("Value").errorCode(), 2036);
    QCOMPARE(log.get("Text").toString(), QStringLiteral("#NUM!"));
    // So does a cached logical result, for which LibreOffice keeps only a number.
    const Variant logicalResult = cells.call("Item", {6, 3});
    QCOMPARE(logicalResult.get("Formula").toString(), QStringLiteral("=1>2"));
    QCOMPARE(logicalResult.get("Value").kind(), Variant::Kind::Boolean);
    QCOMPARE(logicalResult.get("Value").toBool(), true);
    QCOMPARE(logicalResult.get("Text").toString(), QStringLiteral("TRUE"));
}

// The cache turns most formulas into Excel's form itself and leaves the rest to LibreOffice; both
// must read exactly as LibreOffice prints each cell on its own.
void TestLoWorkbooks::formulasAsLibreOfficePrintsThem_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("formula");
    const char* formulas[] = {
        "=SUM(A1:A3)",
        "=IF(A1>5,\"groß; klein\",\"klein\")",
        "=Daten!$B$1+A1",
        "=VLOOKUP(MOD(A1,5),Daten!$A$1:$B$3,2,0)",
        "='Meine Daten'!A1*2",
        "=Übersicht!B2",
        "=Daten!A1",
        "=Tabelle1!A1",
        "=0.5%*2.25",
        "=-A1^2&\"x\"\"y\"",
        "=A1<>A2",
        "=TRUE()",
        "=SUM(Daten:Übersicht!A1:A2)",
        "=Umsatz*2",
        "=SUM(A:A)",
        "=ROUND(A1+A2,0)",
        "=A1:A3 A2:B2",
        "=CONCATENATE(\"Z\",A1,Daten!A1)",
    };
    int row = 0;
    for (const char* formula : formulas) {
        ++row;
        QTest::addRow("B%d", row) << row << QString::fromUtf8(formula);
    }
}

void TestLoWorkbooks::formulasAsLibreOfficePrintsThem() {
    QFETCH(int, row);
    QFETCH(QString, formula);
    if (!m_direct) {
        m_directSetup.options.bulkCache = false;
        QString error;
        m_direct = m_directSetup.connect(&error);
        QVERIFY2(m_direct, qPrintable(error));
        m_directFormulas =
            sheet(m_direct->application().get("Workbooks").call("Open", {path("Formelarten.xls")}),
                  "Tabelle1")
                .get("Cells");
    }
    const Variant cells = sheet(open("Formelarten.xls"), "Tabelle1").get("Cells");
    QCOMPARE(m_directFormulas.call("Item", {row, 2}).get("Formula").toString(), formula);
    QCOMPARE(cells.call("Item", {row, 2}).get("Formula").toString(), formula);
}

void TestLoWorkbooks::rangeGeometryAndFormat() {
    const Variant sheet1 = sheet(open("Inventur.xls"), "Tabelle1");
    const Variant a1 = sheet1.call("Range", {"A1"});
    QCOMPARE(a1.get("Top").toDouble(), 0.0);
    QCOMPARE(a1.get("Left").toDouble(), 0.0);
    QVERIFY(a1.get("Height").toDouble() > 10 && a1.get("Height").toDouble() < 20);
    QVERIFY(a1.get("Width").toDouble() > 30 && a1.get("Width").toDouble() < 80);
    const Variant b2 = sheet1.call("Range", {"B2"});
    QCOMPARE(b2.get("Top").toDouble(), a1.get("Height").toDouble());
    QCOMPARE(b2.get("Left").toDouble(), a1.get("Width").toDouble());
    QCOMPARE(b2.get("NumberFormat").toString(), QStringLiteral("General"));
    b2.call("Select");
}

void TestLoWorkbooks::validations_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("formula1");
    QTest::addColumn<QString>("formula2");
    QTest::newRow("whole between") << "B3" << 1 << "1"
                                   << "10";
    QTest::newRow("list of texts") << "C2" << 3 << "a,b,c"
                                   << "";
    QTest::newRow("list of a range") << "C3" << 3 << "=Daten!$A$1:$A$3"
                                     << "";
    QTest::newRow("custom") << "D2" << 7 << "=LEN(D2)<5"
                            << "";
    QTest::newRow("input only") << "D3" << 0 << ""
                                << "";
    QTest::newRow("decimal greater") << "D4" << 2 << "0.5"
                                     << "";
    QTest::newRow("text length") << "E2" << 6 << "8"
                                 << "";
}

void TestLoWorkbooks::validations() {
    QFETCH(QString, address);
    QFETCH(int, type);
    QFETCH(QString, formula1);
    QFETCH(QString, formula2);
    const Variant validation =
        sheet(open("Inventur.xls"), "Tabelle1").call("Range", {address}).get("Validation");
    QCOMPARE(validation.get("Type").toInt(), type);
    QCOMPARE(validation.get("Formula1").toString(), formula1);
    QCOMPARE(validation.get("Formula2").toString(), formula2);
}

void TestLoWorkbooks::names() {
    const Variant book = open("Inventur.xls");
    const Variant names = book.get("Names");
    QMap<QString, Variant> byName;
    for (int i = 1; i <= names.get("Count").toInt(); ++i) {
        const Variant name = names.call("Item", {i});
        byName.insert(name.get("Name").toString(), name);
        QCOMPARE(name.get("MacroType").toInt(), -4142);
    }
    QVERIFY2(byName.contains("Bereich") && byName.contains("Zelle") &&
                 byName.contains("Konstante") && byName.contains("Kaputt") &&
                 byName.contains("Daten!Lokal"),
             qPrintable(QStringList(byName.keys()).join(", ")));

    const Variant range = byName["Bereich"].get("RefersToRange");
    QCOMPARE(range.get("Address").toString(), QStringLiteral("$B$2:$D$5"));
    QCOMPARE(range.get("Worksheet").get("Name").toString(), QStringLiteral("Tabelle1"));
    QCOMPARE(byName["Bereich"].get("Value").toString(), QStringLiteral("=Tabelle1!$B$2:$D$5"));
    QCOMPARE(byName["Zelle"].get("RefersToRange").get("Address").toString(),
             QStringLiteral("$B$2"));
    QCOMPARE(byName["Konstante"].get("Value").toString(), QStringLiteral("=5"));
    QVERIFY_THROWS_EXCEPTION(excel::AutomationError, byName["Konstante"].get("RefersToRange"));
    QVERIFY_THROWS_EXCEPTION(excel::AutomationError, byName["Kaputt"].get("RefersToRange"));
    // A reference into a deleted sheet as Excel shows it, the rest in Excel's syntax too.
    QCOMPARE(byName["Kaputt"].get("Value").toString(), QStringLiteral("=#REF!$A$1"));
    QCOMPARE(byName["Gemischt"].get("Value").toString(),
             QStringLiteral("=SUM(Daten!$A$1,#REF!$A$1:$B$2)"));
    QCOMPARE(byName["Daten!Lokal"].get("RefersToRange").get("Address").toString(),
             QStringLiteral("$A$1"));
}

void TestLoWorkbooks::vbaProject() {
    const Variant project = open("Inventur.xls").get("VBProject");
    const Variant components = project.get("VBComponents");
    Variant module;
    for (int i = 1; i <= components.get("Count").toInt(); ++i) {
        const Variant c = components.call("Item", {i});
        if (c.get("Type").toInt() == 1)
            module = c;
    }
    if (!module.isObject())
        QSKIP("LibreOffice wrote no standard module into the fixture's VBA project");
    QCOMPARE(module.get("Name").toString(), QStringLiteral("Modul1"));
    const Variant code = module.get("CodeModule");
    QCOMPARE(code.get("CountOfDeclarationLines").toInt(), 1);
    excel::Args args{code.get("CountOfDeclarationLines").toInt() + 1, 0};
    QCOMPARE(code.invoke("ProcOfLine", args).toString(), QStringLiteral("Start"));
    QCOMPARE(args[1].toInt(), 0);
    QCOMPARE(code.call("ProcStartLine", {"Zwei", 0}).toInt() >= 6, true);
    QVERIFY(code.call("Lines", {1, 1}).toString().startsWith("Option Explicit"));
}

void TestLoWorkbooks::vbComponents() {
    const Variant components = open("Makros.xls").get("VBProject").get("VBComponents");
    QStringList found;
    for (int i = 1; i <= components.get("Count").toInt(); ++i) {
        const Variant c = components.call("Item", {i});
        found << QStringLiteral("%1 %2").arg(c.get("Name").toString()).arg(c.get("Type").toInt());
    }
    QCOMPARE(found,
             QStringList({"Modul1 1", "Klasse1 2", "DieseArbeitsmappe 100", "Tabelle1 100"}));
    QCOMPARE(components.call("Item", {"klasse1"}).get("Type").toInt(), 2);
    QVERIFY_THROWS_EXCEPTION(excel::AutomationError, components.call("Item", {"Modul2"}));
    QCOMPARE(components.call("Item", {"Tabelle1"}).get("CodeModule").get("CountOfLines").toInt(),
             0);
}

// Modul1 of Makros.xls, as the VBA editor shows it:
//   1 Option Explicit                    10     Zwei = 2 * i_iWert
//   2 Private m_iZaehler As Integer      11 End Function
//   3                                    12 Private Sub Versteckt()
//   4 Public Sub Start()                 13 End Sub
//   5     MsgBox "Grüße"                 14
//   6 End Sub                            15 Property Get Zaehler() As Integer
//   7                                    16     Zaehler = m_iZaehler
//   8 ' Rechnet doppelt                  17 End Property
//   9 Function Zwei(ByVal i_iWert As Integer) As Integer
void TestLoWorkbooks::codeModule_data() {
    QTest::addColumn<QString>("member");
    QTest::addColumn<QList<Variant>>("args");
    QTest::addColumn<Variant>("expected"); // Empty: the editor refuses
    const auto row = [](const char* tag, const char* member, QList<Variant> args,
                        const Variant& expected) {
        QTest::newRow(tag) << QString::fromLatin1(member) << args << expected;
    };
    row("lines", "CountOfLines", {}, 17);
    row("declaration lines", "CountOfDeclarationLines", {}, 2);
    row("first procedure", "ProcOfLine", {3, 0}, "Start");
    row("first procedure starts after the declarations", "ProcStartLine", {"Start", 0}, 3);
    row("first procedure lines", "ProcCountLines", {"Start", 0}, 4);
    row("comment above a function", "ProcOfLine", {8, 0}, "Zwei");
    row("function starts at the blank line", "ProcStartLine", {"zwei", 0}, 7);
    row("function lines", "ProcCountLines", {"Zwei", 0}, 5);
    row("private sub right after", "ProcStartLine", {"Versteckt", 0}, 12);
    row("private sub lines", "ProcCountLines", {"Versteckt", 0}, 2);
    row("property get", "ProcStartLine", {"Zaehler", 3}, 14);
    row("property get lines", "ProcCountLines", {"Zaehler", 3}, 4);
    row("one line", "Lines", {5, 1}, "    MsgBox \"Grüße\"");
    row("two lines", "Lines", {12, 2}, "Private Sub Versteckt()\r\nEnd Sub");
    row("line in the declarations", "ProcOfLine", {2, 0}, Variant());
    row("property under the wrong kind", "ProcStartLine", {"Zaehler", 0}, Variant());
    row("unknown procedure", "ProcCountLines", {"Drei", 0}, Variant());
    row("line after the end", "Lines", {18, 1}, Variant());
}

void TestLoWorkbooks::codeModule() {
    QFETCH(QString, member);
    QFETCH(QList<Variant>, args);
    QFETCH(Variant, expected);
    const Variant code = open("Makros.xls")
                             .get("VBProject")
                             .get("VBComponents")
                             .call("Item", {"Modul1"})
                             .get("CodeModule");
    const excel::Args callArgs(args.begin(), args.end());
    if (expected.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(excel::AutomationError, code.call(member, callArgs));
        return;
    }
    const Variant answer = code.call(member, callArgs);
    QCOMPARE(answer.kind(), expected.kind());
    QCOMPARE(answer.toString(), expected.toString());
}

void TestLoWorkbooks::procOfLineSetsTheKind() {
    const Variant code =
        open("Makros.xls").get("VBProject").get("VBComponents").call("Item", {1}).get("CodeModule");
    excel::Args args{16, 0};
    QCOMPARE(code.invoke("ProcOfLine", args).toString(), QStringLiteral("Zaehler"));
    QCOMPARE(args[1].toInt(), 3);
    args = {13, 3};
    QCOMPARE(code.invoke("ProcOfLine", args).toString(), QStringLiteral("Versteckt"));
    QCOMPARE(args[1].toInt(), 0);
}

void TestLoWorkbooks::references_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("hasVbe");
    QTest::newRow("without the extensibility library")
        << "Makros.xls" << QStringList{"VBA", "Excel", "stdole"} << false;
    QTest::newRow("with it") << "MitVbe.xls" << QStringList{"stdole", "VBIDE"} << true;
}

void TestLoWorkbooks::references() {
    QFETCH(QString, file);
    QFETCH(QStringList, names);
    QFETCH(bool, hasVbe);
    const QString vbe = QStringLiteral("{0002E157-0000-0000-C000-000000000046}");
    const Variant references = m_office.app.get("Workbooks")
                                   .call("Open", {m_files.filePath(file)})
                                   .get("VBProject")
                                   .get("References");
    QStringList found;
    bool vbeFound = false;
    for (int i = 1; i <= references.get("Count").toInt(); ++i) {
        const Variant reference = references.call("Item", {i});
        found << reference.get("Name").toString();
        vbeFound = vbeFound || reference.get("Guid").toString() == vbe;
    }
    QCOMPARE(found, names);
    QCOMPARE(vbeFound, hasVbe);
    const int count = int(names.size());
    if (hasVbe) {
        QVERIFY_THROWS_EXCEPTION(excel::AutomationError,
                                 references.call("AddFromGuid", {vbe, 5, 3}));
        QCOMPARE(references.get("Count").toInt(), count);
        return;
    }
    const Variant added = references.call("AddFromGuid", {vbe, 5, 3});
    QCOMPARE(added.get("Name").toString(), QStringLiteral("VBIDE"));
    QCOMPARE(references.get("Count").toInt(), count + 1);
    const Variant last = references.call("Item", {count + 1});
    QCOMPARE(last.get("Guid").toString(), vbe);
    QCOMPARE(last.get("Major").toInt(), 5);
    QCOMPARE(last.get("Minor").toInt(), 3);
}

void TestLoWorkbooks::projectWithoutMacros() {
    const Variant references = open("Konstanten.xls").get("VBProject").get("References");
    const int before = references.get("Count").toInt();
    QVERIFY(before >= 1);
    QCOMPARE(m_office.app.get("ActiveWorkbook")
                 .get("VBProject")
                 .get("VBComponents")
                 .get("Count")
                 .toInt(),
             0);
    const QString vbe = QStringLiteral("{0002E157-0000-0000-C000-000000000046}");
    references.call("AddFromGuid", {vbe, 5, 3});
    QCOMPARE(references.get("Count").toInt(), before + 1);
    QCOMPARE(references.call("Item", {before + 1}).get("Guid").toString(), vbe);
    QVERIFY_THROWS_EXCEPTION(excel::AutomationError, references.call("AddFromGuid", {vbe, 5, 3}));
}

QTEST_GUILESS_MAIN(TestLoWorkbooks)
#include "tst_loworkbooks.moc"
