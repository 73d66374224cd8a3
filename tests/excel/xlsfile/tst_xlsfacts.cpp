/*
 * Tests readXlsFacts and readXlsFactsFromFile on workbooks built byte by byte with the fixture
 * helpers. Each test fills a Workbook (globals, names, sheets with record bodies), adds VBA
 * entries where needed, and turns it into a compound file or a bare stream. It then checks the
 * returned XlsFacts or the XlsFileError that is thrown. Data-driven tests pair a _data slot that
 * adds rows with a slot that QFETCHes them, and most tests route their bytes through seed so the
 * same inputs also serve as fuzz seeds. The describe helpers flatten result lists into one string,
 * so a single comparison checks both order and content.
 */
#include "XlsFacts.h"
#include "XlsFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace xlsfile;
using fixture::Sheet;
using fixture::Workbook;

namespace {

// With XLSFILE_SEED_DIR set (to fuzz-seeds/), every fixture is also written there as a seed of
// the fuzz target named `target`.
QByteArray seed(const QString& name, const QByteArray& bytes,
                const QString& target = QStringLiteral("fuzz_xlsfile")) {
    // An unset or empty variable turns seeding off, and the bytes pass through untouched.
    const QString root = qEnvironmentVariable("XLSFILE_SEED_DIR");
    if (!root.isEmpty()) {
        // mkpath creates the per-target subfolder, so seeds for different fuzz targets stay apart.
        QDir(root).mkpath(target);
        QString fileName = name;
        // Each run of characters outside letters, digits, '_' and '-' becomes one '_'. For
        // example, "cells-#DIV/0!" becomes "cells-_DIV_0_", which is safe as a file name.
        fileName.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")),
                         QStringLiteral("_"));
        QFile file(QDir(root).filePath(target + u'/' + fileName));
        // A file that cannot be opened is skipped silently, so seeding never makes a test fail.
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    // Returning the input unchanged lets callers wrap seed around the bytes they pass to
    // readXlsFacts.
    return bytes;
}

// Renders each cell as "R<row>C<col> <kind> <value>" and joins them with ", ", so one QCOMPARE
// checks every cell and its order.
QString describe(const QList<CellFact>& cells) {
    // The array is indexed with cell.kind, so its names must follow the numeric order of the
    // CellFact kinds.
    static const char* kinds[] = {"CachedFormulaError",  "LogicalConstant",
                                  "ErrorConstant",       "CachedFormulaLogical",
                                  "CachedFormulaNumber", "CachedFormulaText"};
    QStringList parts;
    for (const CellFact& cell : cells) {
        // The integer value is the default. Number results use the double and text results use the
        // quoted text, so 4.5 prints as "4.5" and an empty text prints as "".
        QString value = QString::number(cell.value);
        if (cell.kind == CellFact::CachedFormulaNumber)
            value = QString::number(cell.number);
        else if (cell.kind == CellFact::CachedFormulaText)
            value = u'"' + cell.text + u'"';
        parts << QStringLiteral("R%1C%2 %3 %4")
                     .arg(cell.row)
                     .arg(cell.column)
                     .arg(QLatin1String(kinds[cell.kind]), value);
    }
    return parts.join(QStringLiteral(", "));
}

// Renders each reference as "name guid major.minor" joined by " | ". A reference with an empty
// guid produces two spaces, as the Werkzeuge entry expects.
QString describe(const QList<ReferenceFact>& references) {
    QStringList parts;
    for (const ReferenceFact& reference : references)
        parts << QStringLiteral("%1 %2 %3.%4")
                     .arg(reference.name, reference.guid)
                     .arg(reference.major)
                     .arg(reference.minor);
    return parts.join(QStringLiteral(" | "));
}

// Builds a workbook with one visible worksheet, "Tabelle1" (type 0, state 0). The default body is
// a non-dialog WSBOOL record.
Workbook oneSheet(const QByteArray& body = fixture::wsBool(false)) {
    Workbook workbook;
    workbook.sheets = {{QStringLiteral("Tabelle1"), 0, 0, body}};
    return workbook;
}

// Its CRLF lines and non-ASCII bytes test how module source is decoded.
QByteArray standardSource() {
    // The 'e' after the two high bytes is written as \x65 because a plain 'e' would be read as
    // another hex digit of the \xdf escape. The expected source in vbaProject shows these three
    // bytes as "üße".
    return "Attribute VB_Name = \"Modul1\"\r\nOption Explicit\r\n\r\nPublic Sub Hallo()\r\n"
           "    MsgBox \"Gr\xfc\xdf\x65 aus Modul1\"\r\nEnd Sub\r\n";
}

// Text that does not compress: its full 4096-byte chunks are stored raw.
QByteArray incompressibleSource(qsizetype size) {
    // The text starting with "' " makes everything after the first line a VBA comment, so the
    // random characters do not need to be valid code.
    QByteArray text = "Attribute VB_Name = \"Gross\"\r\n' ";
    // A fixed seed makes the text, and so every seed file, the same on each run.
    quint32 state = 12345;
    while (text.size() < size) {
        // The quint32 arithmetic wraps modulo 2^32. Bits 16 and up, taken modulo 90, give 0..89,
        // so each character lies between '!' (33) and 'z' (122) and is plain ASCII.
        state = state * 1103515245 + 12345;
        text += char('!' + (state >> 16) % 90);
    }
    // Characters are added one at a time, so the result is exactly size bytes long whenever size
    // exceeds the header length.
    return text;
}

// Builds one module of each kind that vbaProject and vbaWithoutProjectStream expect, in the order
// their type lists check: a standard module, a class, a document module and a form. Only Modul1
// carries real code.
QList<fixture::Module> fourModules() {
    return {
        {QStringLiteral("Modul1"), QStringLiteral("Module=Modul1"), true, standardSource()},
        {QStringLiteral("Klasse1"), QStringLiteral("Class=Klasse1"), false,
         "Attribute VB_Name = \"Klasse1\"\r\nAttribute VB_Exposed = False\r\nPrivate m_iZahl As "
         "Integer\r\n"},
        {QStringLiteral("DieseArbeitsmappe"),
         QStringLiteral("Document=DieseArbeitsmappe/&H00000000"), false,
         "Attribute VB_Name = \"DieseArbeitsmappe\"\r\n"},
        {QStringLiteral("UserForm1"), QStringLiteral("BaseClass=UserForm1"), false,
         "Attribute VB_Name = \"UserForm1\"\r\n"},
    };
}

// Builds five references in the order describe(facts.references) must report them. The VBIDE GUID
// is lower case, Office has the version "2.a", and Werkzeuge is a project reference without a
// GUID.
QByteArray fourReferences() {
    return fixture::referenceRegistered(
               QStringLiteral("stdole"),
               "*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#C:\\Windows\\System32\\stdole2."
               "tlb#OLE Automation") +
           fixture::referenceRegistered(
               QStringLiteral("VBIDE"),
               "*\\G{0002e157-0000-0000-c000-000000000046}#5.3#0#C:\\Program Files\\Common "
               "Files\\Microsoft Shared\\VBA\\VBA6\\VBE6EXT.OLB#Microsoft Visual Basic for "
               "Applications Extensibility 5.3") +
           fixture::referenceControl(
               QStringLiteral("MSForms"),
               "*\\G{0D452EE1-E08F-101A-852E-02608C4D0BB4}#2.0#0#C:\\Windows\\system32\\FM20.DLL#"
               "Microsoft Forms 2.0 Object Library",
               "*\\G{0D452EE1-E08F-101A-852E-02608C4D0BB4}#2.0#0#C:\\Temp\\MSForms.exd#Microsoft "
               "Forms 2.0 Object Library",
               "*\\G{7B020EC7-AF6C-11CE-9F46-00AA00574A4F}#2.0#0#C:\\Temp\\MSForms.exd#Microsoft "
               "Forms 2.0 Object Library") +
           fixture::referenceRegistered(
               QStringLiteral("Office"),
               "*\\G{2DF8D04C-5BFA-101B-BDE5-00AA0044DE52}#2.a#0#C:\\Office"
               "\\MSO.DLL#Microsoft Office 16.0 Object Library") +
           fixture::referenceProject(QStringLiteral("Werkzeuge"), "*\\CC:\\Makros\\Werkzeuge.xla",
                                     1601, 7);
}

// Adds an OBPROJ record plus workbook and sheet code names to the globals, which the VBA tests
// need beside the project streams.
Workbook workbookWithCodeNames() {
    Workbook workbook;
    // OBPROJ: Excel marks a workbook that has a VBA project.
    workbook.globals =
        fixture::record(0x00D3, {}) + fixture::codeName(QStringLiteral("DieseArbeitsmappe"));
    // The sheet body carries its own code name after WSBOOL, so codeNames can read it per sheet.
    workbook.sheets = {{QStringLiteral("Tabelle1"), 0, 0,
                        fixture::wsBool(false) + fixture::codeName(QStringLiteral("Tabelle1"))}};
    return workbook;
}

} // namespace

// Each slot builds its input fresh, so the tests share no state and may run in any order.
class TestXlsFacts : public QObject {
    Q_OBJECT

private slots:
    // Rows give the second sheet's BOUNDSHEET type and state bytes, its body, and the expected
    // kind and visibility.
    void sheetKindAndVisibility_data() {
        QTest::addColumn<quint8>("type");
        QTest::addColumn<quint8>("state");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<SheetKind>("kind");
        QTest::addColumn<int>("visibility");
        // A non-dialog WSBOOL, used by rows whose sheet should read as a plain worksheet or macro
        // sheet.
        const QByteArray plain = fixture::wsBool(false);
        QTest::newRow("worksheet") << quint8(0) << quint8(0) << plain << SheetKind::Worksheet << 0;
        QTest::newRow("hidden") << quint8(0) << quint8(1) << plain << SheetKind::Worksheet << 1;
        QTest::newRow("very hidden")
            << quint8(0) << quint8(2) << plain << SheetKind::Worksheet << 2;
        // State 3 is undefined and is expected to read as hidden (1), not very hidden.
        QTest::newRow("undefined state hides")
            << quint8(0) << quint8(3) << plain << SheetKind::Worksheet << 1;
        // A chart sheet has no body here: type 2 alone decides the kind.
        QTest::newRow("chart sheet")
            << quint8(2) << quint8(0) << QByteArray() << SheetKind::Chart << 0;
        QTest::newRow("hidden macro sheet")
            << quint8(1) << quint8(1) << plain << SheetKind::Macro << 1;
        // Type 0 with a dialog WSBOOL must read as a dialog sheet, so the kind depends on the body
        // as well as the type byte.
        QTest::newRow("dialog sheet")
            << quint8(0) << quint8(0) << fixture::wsBool(true) << SheetKind::Dialog << 0;
        QTest::newRow("very hidden dialog sheet")
            << quint8(0) << quint8(2) << fixture::wsBool(true) << SheetKind::Dialog << 2;
        // With no WSBOOL at all, type 0 still gives a worksheet.
        QTest::newRow("worksheet without WSBOOL")
            << quint8(0) << quint8(0) << QByteArray() << SheetKind::Worksheet << 0;
    }
    void sheetKindAndVisibility() {
        QFETCH(quint8, type);
        QFETCH(quint8, state);
        QFETCH(QByteArray, body);
        // The first sheet is an unchanged plain worksheet, so a reader that carries one sheet's
        // state into the next would fail on sheets[0].
        Workbook workbook = oneSheet();
        workbook.sheets.append({QStringLiteral("Blatt Zwei"), type, state, body});
        const XlsFacts facts = readXlsFacts(
            seed(QStringLiteral("sheet-") + QTest::currentDataTag(), fixture::xlsFile(workbook)));
        // BIFF8 is expected because xlsFile is used here, while the BIFF5 tests set biffVersion
        // and build a "Book" stream.
        QCOMPARE(facts.biffVersion, 8);
        QCOMPARE(facts.sheets.size(), 2);
        QCOMPARE(facts.sheets[0].kind, SheetKind::Worksheet);
        QCOMPARE(facts.sheets[0].visibility, 0);
        QCOMPARE(facts.sheets[1].name, QStringLiteral("Blatt Zwei"));
        QTEST(facts.sheets[1].kind, "kind");
        QTEST(facts.sheets[1].visibility, "visibility");
    }

    // The euro sign lies outside Latin-1, so this name cannot be stored as one byte per character.
    void sheetNameWithWideCharacters() {
        Workbook workbook;
        workbook.sheets = {{QStringLiteral("Übersicht €"), 0, 0, {}}};
        const XlsFacts facts = readXlsFacts(fixture::xlsFile(workbook));
        QCOMPARE(facts.sheets[0].name, QStringLiteral("Übersicht €"));
    }

    void codeNames() {
        Workbook workbook = workbookWithCodeNames();
        // A chart sheet (type 2) with a code name checks that code names are read from chart
        // substreams, not only from worksheets.
        workbook.sheets.append(
            {QStringLiteral("Diagramm1"), 2, 0, fixture::codeName(QStringLiteral("Diagramm1"))});
        const XlsFacts facts =
            readXlsFacts(seed(QStringLiteral("codenames"), fixture::xlsFile(workbook)));
        QCOMPARE(facts.workbookCodeName, QStringLiteral("DieseArbeitsmappe"));
        QCOMPARE(facts.sheets[0].codeName, QStringLiteral("Tabelle1"));
        QCOMPARE(facts.sheets[1].codeName, QStringLiteral("Diagramm1"));
    }

    // Rows give the stored name, the flag word and the scope written into NAME, plus the expected
    // name, macroType, hidden and builtin.
    void nameFlags_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("macroType");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("builtin");
        const QString umsatz = QStringLiteral("Umsatz");
        // A plain name expects macroType -4142. Rows with flags 0x0A, 0x08, 0x0C and 0x0E expect
        // 1, 2, 3 and 3.
        QTest::newRow("plain") << umsatz << 0x00 << 0 << umsatz << -4142 << false << false;
        // Flag bit 0x01 is the only change from "plain" and turns hidden on, as it does again in
        // _FilterDatabase (0x21).
        QTest::newRow("hidden") << umsatz << 0x01 << 0 << umsatz << -4142 << true << false;
        // Scope 1 ties the name to the first sheet, which oneSheet provides.
        QTest::newRow("sheet scope") << umsatz << 0x00 << 1 << umsatz << -4142 << false << false;
        QTest::newRow("function macro") << umsatz << 0x0A << 0 << umsatz << 1 << false << false;
        QTest::newRow("command macro") << umsatz << 0x08 << 0 << umsatz << 2 << false << false;
        QTest::newRow("VBA procedure") << umsatz << 0x0C << 0 << umsatz << 3 << false << false;
        QTest::newRow("VBA function") << umsatz << 0x0E << 0 << umsatz << 3 << false << false;
        // Every builtin row sets bit 0x20. Its one-character stored name must come back as the
        // spelled-out name, here "\x06" becomes "Print_Area".
        QTest::newRow("Print_Area") << QStringLiteral("\x06") << 0x20 << 1
                                    << QStringLiteral("Print_Area") << -4142 << false << true;
        QTest::newRow("_FilterDatabase")
            << QStringLiteral("\x0D") << 0x21 << 1 << QStringLiteral("_FilterDatabase") << -4142
            << true << true;
        // 0x28 combines the builtin bit with the 0x08 command-macro bit, so the name is builtin
        // and has macroType 2.
        QTest::newRow("Auto_Open command") << QStringLiteral("\x01") << 0x28 << 0
                                           << QStringLiteral("Auto_Open") << 2 << false << true;
        QTest::newRow("wide characters") << QStringLiteral("Größe€") << 0 << 0
                                         << QStringLiteral("Größe€") << -4142 << false << false;
    }
    void nameFlags() {
        QFETCH(QString, stored);
        QFETCH(int, flags);
        QFETCH(int, scope);
        Workbook workbook = oneSheet();
        // A first name "Erster" comes before the name under test, so names[1] checks that records
        // after the first are still parsed in order.
        workbook.names = fixture::name(QStringLiteral("Erster"), 0, 0) +
                         fixture::name(stored, quint16(flags), scope);
        const XlsFacts facts = readXlsFacts(
            seed(QStringLiteral("name-") + QTest::currentDataTag(), fixture::xlsFile(workbook)));
        QCOMPARE(facts.names.size(), 2);
        QCOMPARE(facts.names[0].name, QStringLiteral("Erster"));
        const NameFact& name = facts.names[1];
        QTEST(name.name, "name");
        QCOMPARE(name.sheetScope, scope);
        QTEST(name.macroType, "macroType");
        QTEST(name.hidden, "hidden");
        QTEST(name.builtin, "builtin");
    }

    // Rows give the first sheet's body and the describe() string its cells must produce. An empty
    // string means no cells are listed.
    void cells_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("cells");
        const struct {
            const char* tag;
            quint8 code;
            int value;
        } errors[] = {{"#NULL!", 0x00, 2000}, {"#DIV/0!", 0x07, 2007}, {"#VALUE!", 0x0F, 2015},
                      {"#REF!", 0x17, 2023},  {"#NAME?", 0x1D, 2029},  {"#NUM!", 0x24, 2036},
                      {"#N/A", 0x2A, 2042}};
        for (const auto& error : errors)
            QTest::newRow(error.tag)
                << fixture::formulaWithError(3, 2, error.code)
                << QStringLiteral("R3C2 CachedFormulaError %1").arg(error.value);
        QTest::newRow("numeric formula result") << fixture::formulaWithNumber(1, 1, 4.5)
                                                << QStringLiteral("R1C1 CachedFormulaNumber 4.5");
        // A short token string used as the formula of each string-result row. The result tests
        // only need some formula bytes.
        const QByteArray one = QByteArray::fromHex("1e0100");
        // The text of a string result is not in the FORMULA record itself: it comes from the
        // STRING record that follows.
        QTest::newRow("string result in the STRING record after it")
            << fixture::formula(2, 2, fixture::stringResult(), 0, one) +
                   fixture::string(QStringLiteral("gespeichert"))
            << QStringLiteral("R2C2 CachedFormulaText \"gespeichert\"");
        // The STRING record holds the first 3 characters, "Grö". Two CONTINUE records add "ße" and
        // " €", giving 3 + 2 + 2 = 7 characters. The trailing NUMBER is not listed, which checks
        // that the string ends where the CONTINUE records do.
        QTest::newRow("wide string going on in CONTINUE records")
            << fixture::formula(1, 1, fixture::stringResult(), 0, one) +
                   fixture::string(QStringLiteral("Größe €"), 3) +
                   fixture::continuedChars(QStringLiteral("ße")) +
                   fixture::continuedChars(QStringLiteral(" €")) + fixture::number(2, 1, 1)
            << QStringLiteral("R1C1 CachedFormulaText \"Größe €\"");
        // An empty string result must still appear, as "", rather than being dropped.
        QTest::newRow("empty string result")
            << fixture::formula(1, 1, fixture::emptyStringResult(), 0, one)
            << QStringLiteral("R1C1 CachedFormulaText \"\"");
        // The stray STRING after a number result must not replace or add a result. Only the number
        // 2 is listed.
        QTest::newRow("a STRING record without a string formula before it is no result")
            << fixture::formulaWithNumber(1, 1, 2) + fixture::string(QStringLiteral("x"))
            << QStringLiteral("R1C1 CachedFormulaNumber 2");
        // Option words 0x0001 and 0x0003 mark the formulas as ones to recalculate, so neither
        // cached result is listed. The STRING record after the first one is ignored too.
        QTest::newRow("volatile formulas: Excel recalculates them on opening")
            << fixture::formula(1, 1, fixture::stringResult(), 0x0001, one) +
                   fixture::string(QStringLiteral("alt")) +
                   fixture::formula(2, 1, QByteArray::fromHex("0000000000001040"), 0x0003, one)
            << QString();
        QTest::newRow("logical formula results")
            << fixture::formulaWithBoolean(2, 1, true) + fixture::formulaWithBoolean(3, 4, false)
            << QStringLiteral("R2C1 CachedFormulaLogical 1, R3C4 CachedFormulaLogical 0");
        QTest::newRow("logical constants")
            << fixture::boolErr(1, 1, 1, false) + fixture::boolErr(1, 2, 0, false)
            << QStringLiteral("R1C1 LogicalConstant 1, R1C2 LogicalConstant 0");
        // Row 65536 and column 256 are the largest a BIFF8 sheet has, so the coordinate fields are
        // tested at their edge.
        QTest::newRow("error constant") << fixture::boolErr(65536, 256, 0x2A, true)
                                        << QStringLiteral("R65536C256 ErrorConstant 2042");
        // A NUMBER cell is a constant, not a cached result or a BOOLERR, and produces no entry.
        QTest::newRow("numbers are not listed") << fixture::number(1, 1, 1.0) << QString();
        // A chart embedded in the sheet is a substream of its own inside the sheet's.
        QTest::newRow("embedded chart")
            << fixture::formulaWithError(1, 1, 0x07) + fixture::bof(0x0020) +
                   fixture::boolErr(9, 9, 1, false) + fixture::eof() +
                   fixture::boolErr(2, 1, 1, false)
            << QStringLiteral("R1C1 CachedFormulaError 2007, R2C1 LogicalConstant 1");
    }
    void cells() {
        QFETCH(QByteArray, body);
        Workbook workbook = oneSheet(body);
        // The second sheet always holds one error constant, 2001. This catches a first-sheet body
        // that runs past its end, such as an unclosed chart substream.
        workbook.sheets.append({QStringLiteral("Tabelle2"), 0, 0, fixture::boolErr(5, 5, 1, true)});
        const XlsFacts facts = readXlsFacts(
            seed(QStringLiteral("cells-") + QTest::currentDataTag(), fixture::xlsFile(workbook)));
        QTEST(describe(facts.sheets[0].cells), "cells");
        QCOMPARE(describe(facts.sheets[1].cells), QStringLiteral("R5C5 ErrorConstant 2001"));
    }

    // Number formats: each cell record's XF, each XF's FORMAT record or Excel's built-in code.
    void numberFormats() {
        // BLANK and MULBLANK carry only XF indexes, so they test cellXfs without any cell values.
        Workbook workbook =
            oneSheet(fixture::blank(1, 1, 0) + fixture::blank(2, 1, 2) +
                     fixture::mulBlank(3, 2, {1, 3, 4}) + fixture::formulaWithNumber(4, 1, 1));
        // The FORMAT record for 14 overrides the built-in code for 14. XF 20 relies on the
        // built-in "h:mm". XF 30 has neither, so its format is "".
        workbook.globals = fixture::format(164, QStringLiteral("dd/mm/yyyy")) +
                           fixture::format(14, QStringLiteral("dd.mm.yyyy")) + fixture::xf(0) +
                           fixture::xf(164) + fixture::xf(14) + fixture::xf(20) + fixture::xf(30);
        const XlsFacts facts =
            readXlsFacts(seed(QStringLiteral("number-formats"), fixture::xlsFile(workbook)));
        // One entry per XF record, in record order, resolved to a format string: 0 gives
        // "General", 164 the custom code, 14 the file's own code, 20 the built-in code, and 30
        // nothing.
        QCOMPARE(facts.xfFormats, (QStringList{"General", "dd/mm/yyyy", "dd.mm.yyyy", "h:mm", ""}));
        QStringList xfs;
        for (const CellXf& cell : facts.sheets[0].cellXfs)
            xfs << QStringLiteral("R%1C%2 %3").arg(cell.row).arg(cell.column).arg(cell.xf);
        // MULBLANK(3, 2, {1,3,4}) expands to one entry per column starting at 2: C2 XF 1, C3 XF 3,
        // C4 XF 4. The formula cell is listed with XF 15, although only five XF records exist.
        QCOMPARE(xfs, (QStringList{"R1C1 0", "R2C1 2", "R3C2 1", "R3C3 3", "R3C4 4", "R4C1 15"}));
    }

    void biff5Formats() {
        Workbook workbook;
        workbook.biffVersion = 5;
        // A BIFF5 FORMAT for index 5 and XFs pointing at 5 and 49. The trailing 5 passed to each
        // fixture selects the BIFF5 record layout.
        workbook.globals = fixture::format(5, QStringLiteral("#,##0 \"DM\""), 5) +
                           fixture::xf(5, 5) + fixture::xf(49, 5);
        workbook.sheets = {{QStringLiteral("Tabelle1"), 0, 0, fixture::wsBool(false)}};
        const XlsFacts facts = readXlsFacts(seed(
            QStringLiteral("biff5-formats"),
            fixture::compoundFile({{QStringLiteral("Book"), fixture::workbookStream(workbook)}})));
        // Index 5 takes the file's string, and 49 falls back to the built-in text format "@".
        QCOMPARE(facts.xfFormats, (QStringList{"#,##0 \"DM\"", "@"}));
    }

    // Calls of functions the file keeps only as a NAME without formula: found through the operand
    // stack, so that only a call's first argument counts.
    void lostFunctionNames_data() {
        // Rows give a formula's token bytes and the names the reader should report as called
        // without a formula.
        QTest::addColumn<QByteArray>("tokens");
        QTest::addColumn<QStringList>("names");
        // NAME 1 "myfunc" (no formula, no flags), 2 "vbafunc" (a VBA function), 3 "Feld" (a
        // formula), 4 "zweite" (no formula).
        const QByteArray myfunc = QByteArray::fromHex("2301000000");
        const QByteArray zweite = QByteArray::fromHex("2304000000");
        const QByteArray b1 = QByteArray::fromHex("2400000100");
        const QByteArray c1 = QByteArray::fromHex("2400000200");
        // Builds a variable-argument call token whose second byte is the operand count. The count
        // includes the name token itself, so myfunc(B1,C1) needs call(3).
        auto call = [](int arguments) {
            return QByteArray::fromHex("22") + char(arguments) + QByteArray::fromHex("ff00");
        };
        // The operands are myfunc, B1 and C1. call(3) takes all three, and the bottom one, myfunc,
        // has no formula, so it is reported.
        QTest::newRow("myfunc(B1,C1)") << myfunc + b1 + c1 + call(3) << QStringList{"myfunc"};
        QTest::newRow("myfunc()") << myfunc + call(1) << QStringList{"myfunc"};
        // call(2) takes myfunc and B1 and reports myfunc, then call(3) takes zweite, that result
        // and C1 and reports zweite. The list is expected in formula order, zweite first, though
        // myfunc is found first.
        QTest::newRow("nested, in the formula's order: zweite(myfunc(B1),C1)")
            << zweite + myfunc + b1 + call(2) + c1 + call(3) << QStringList{"zweite", "myfunc"};
        // The fixed-arity call before the name must pop its own operands correctly, otherwise
        // myfunc would not sit at the bottom of the two operands call(2) takes.
        QTest::newRow("after a fixed call: ROUND(B1,0)+myfunc(C1)")
            << b1 + QByteArray::fromHex("1e0000") + QByteArray::fromHex("211b00") + myfunc + c1 +
                   call(2) + QByteArray::fromHex("03")
            << QStringList{"myfunc"};
        // Name 2 carries the VBA-function flags, so it is not reported even though it has no
        // formula.
        QTest::newRow("a VBA function keeps its name in LibreOffice")
            << QByteArray::fromHex("2302000000") + b1 + call(2) << QStringList{};
        // Name 3, "Feld", has a formula and is therefore not lost.
        QTest::newRow("a name with a formula")
            << QByteArray::fromHex("2303000000") + b1 + call(2) << QStringList{};
        // B1 is the first operand taken, so the name in second place does not count.
        QTest::newRow("the name as a later argument") << b1 + myfunc + call(2) << QStringList{};
        // The name is added to B1 and never called, so there is no call to report.
        QTest::newRow("the name as an operand")
            << myfunc + b1 + QByteArray::fromHex("03") << QStringList{};
        // After a fixed call whose arity the reader does not know, the stack can no longer be
        // trusted, and nothing is reported even though myfunc(C1) follows.
        QTest::newRow("a fixed call of unknown arity gives up")
            << QByteArray::fromHex("21fe01") + myfunc + c1 + call(2) << QStringList{};
        // The lone call byte at the end lacks its count, so the cut-off token list yields no names
        // rather than an error.
        QTest::newRow("cut off tokens") << myfunc + b1 + QByteArray::fromHex("22") << QStringList{};
        // call(3) finds only one operand on the stack, so no first argument can be chosen.
        QTest::newRow("too few operands") << myfunc + call(3) << QStringList{};
    }
    void lostFunctionNames() {
        QFETCH(QByteArray, tokens);
        // The formula at R1C1 with an eight-byte zero cached result carries the row's tokens. The
        // result itself is not checked here.
        Workbook workbook =
            oneSheet(fixture::formula(1, 1, QByteArray::fromHex("0000000000000000"), 0, tokens));
        // The NAME order sets the indexes the tokens refer to: myfunc 1, vbafunc 2, Feld 3, zweite
        // 4.
        workbook.names = fixture::functionName(QStringLiteral("myfunc"), 0) +
                         fixture::functionName(QStringLiteral("vbafunc"), 0x000E) +
                         fixture::name(QStringLiteral("Feld"), 0, 0) +
                         fixture::functionName(QStringLiteral("zweite"), 0);
        const XlsFacts facts =
            readXlsFacts(seed(QStringLiteral("function-names-") + QTest::currentDataTag(),
                              fixture::xlsFile(workbook)));
        // names[0] is myfunc, a name without a formula. names[2] is Feld, which has one.
        QCOMPARE(facts.names[0].hasFormula, false);
        QCOMPARE(facts.names[2].hasFormula, true);
        const QList<FormulaFunctionNames>& found = facts.sheets[0].functionNames;
        QFETCH(QStringList, names);
        // With no entries, an empty list is compared, so rows that expect no names pass only if
        // functionNames is empty.
        QCOMPARE(found.isEmpty() ? QStringList() : found[0].names, names);
        if (!found.isEmpty())
            QCOMPARE(QStringLiteral("R%1C%2").arg(found[0].row).arg(found[0].column),
                     QStringLiteral("R1C1"));
    }

    // Excel 5.0/95: stream "Book", byte strings in the workbook's code page, VB module sheets.
    void biff5Book() {
        Workbook workbook;
        workbook.biffVersion = 5;
        // Code page 1252 makes the one-byte strings "Übersicht" and "Größe" decode to the expected
        // text.
        workbook.globals = fixture::codePage(1252);
        // Four sheet kinds in one BIFF5 book: a worksheet, a hidden dialog, a VB module (type 6)
        // and a chart.
        workbook.sheets = {{QStringLiteral("Übersicht"), 0, 0, fixture::wsBool(false)},
                           {QStringLiteral("Dialog1"), 0, 1, fixture::wsBool(true)},
                           {QStringLiteral("Modul1"), 6, 0, {}},
                           {QStringLiteral("Diagramm1"), 2, 0, {}}};
        // Both names use the BIFF5 layout (trailing 5). Flags 0x08 expect macroType 2, and the
        // builtin "\x06" expects "Print_Area", as in nameFlags.
        workbook.names = fixture::name(QStringLiteral("Größe"), 0x08, 1, 5) +
                         fixture::name(QStringLiteral("\x06"), 0x20, 1, 5);
        const XlsFacts facts = readXlsFacts(seed(
            QStringLiteral("biff5"),
            fixture::compoundFile({{QStringLiteral("Book"), fixture::workbookStream(workbook)}})));
        QCOMPARE(facts.biffVersion, 5);
        QCOMPARE(facts.sheets.size(), 4);
        QCOMPARE(facts.sheets[0].name, QStringLiteral("Übersicht"));
        QCOMPARE(facts.sheets[1].kind, SheetKind::Dialog);
        QCOMPARE(facts.sheets[1].visibility, 1);
        QCOMPARE(facts.sheets[2].kind, SheetKind::VBModule);
        QCOMPARE(facts.sheets[3].kind, SheetKind::Chart);
        QCOMPARE(facts.names.size(), 2);
        QCOMPARE(facts.names[0].name, QStringLiteral("Größe"));
        QCOMPARE(facts.names[0].macroType, 2);
        QCOMPARE(facts.names[1].name, QStringLiteral("Print_Area"));
        // There is no OBPROJ record and no VBA storage, so no project is reported.
        QCOMPARE(facts.hasVbaProject, false);
    }

    // Rows give the bytes, the expected XlsFileError reason and a part of the message that it must
    // contain.
    void refusesBadFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<XlsFileError::Reason>("reason");
        QTest::addColumn<QString>("message");
        using Reason = XlsFileError::Reason;
        const QString notXls = QStringLiteral("keine Excel-Arbeitsmappe (.xls)");
        const QString encrypted =
            QStringLiteral("Die Arbeitsmappe ist verschlüsselt (kennwortgeschützt)");
        const QString damaged =
            QStringLiteral("Die Arbeitsmappe ist beschädigt oder unvollständig");

        QTest::newRow("empty") << QByteArray() << Reason::NotWorkbook
                               << QStringLiteral("Die Datei ist leer");
        QTest::newRow("text") << QByteArray("Umsatz;Monat\r\n12;Mai\r\n") << Reason::NotWorkbook
                              << notXls;
        // Only the eight-byte ZIP local-header start is given. The explicit length keeps the
        // embedded zero bytes.
        QTest::newRow("zip") << QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) << Reason::NotWorkbook
                             << QStringLiteral("ZIP-Datei");
        // Overwrites the first two bytes of a BIFF5 BOF with the bytes 09 04, which must be
        // reported as an old format rather than as damage.
        QTest::newRow("Excel 4.0")
            << fixture::bof(0x0010, 5).replace(0, 2, "\x09\x04") << Reason::OldFormat
            << QStringLiteral("Excel 2.x, 3.0 oder 4.0");
        // A valid compound file whose only stream is not a workbook stream is rejected as not a
        // workbook.
        QTest::newRow("Word document")
            << fixture::compoundFile({{QStringLiteral("WordDocument"), QByteArray(600, 'x')}})
            << Reason::NotWorkbook << notXls;
        // A compound file with EncryptionInfo and EncryptedPackage streams is reported as
        // encrypted, not as a file that is not a workbook.
        QTest::newRow("password-protected xlsx")
            << fixture::compoundFile({{QStringLiteral("EncryptionInfo"), QByteArray(200, 'e')},
                                      {QStringLiteral("EncryptedPackage"), QByteArray(900, 'p')}})
            << Reason::Encrypted << encrypted;

        Workbook encryptedBook = oneSheet();
        // FILEPASS in the globals marks an encrypted BIFF workbook.
        encryptedBook.globals = fixture::filePass();
        QTest::newRow("FILEPASS") << fixture::xlsFile(encryptedBook) << Reason::Encrypted
                                  << encrypted;

        // A one-sheet stream whose last records are cut below in two ways.
        const QByteArray stream = fixture::workbookStream(oneSheet(fixture::number(1, 1, 2.0)));
        // Dropping 9 bytes ends the stream inside a record.
        QTest::newRow("stream cut inside a record")
            << fixture::compoundFile({{QStringLiteral("Workbook"), stream.left(stream.size() - 9)}})
            << Reason::Damaged << damaged;
        // Dropping 4 bytes ends the stream on a record boundary, which must still count as
        // damaged.
        QTest::newRow("stream cut between records")
            << fixture::compoundFile({{QStringLiteral("Workbook"), stream.left(stream.size() - 4)}})
            << Reason::Damaged << damaged;
        QByteArray farSheet = stream;
        // Offset 24 holds the first sheet's stream position, as the trailing comment says. Setting
        // it to 0xFFFF points beyond the end of the stream.
        farSheet.replace(20 + 4, 4, QByteArray("\xff\xff\x00\x00", 4)); // BOUNDSHEET position
        QTest::newRow("sheet outside the stream")
            << fixture::compoundFile({{QStringLiteral("Workbook"), farSheet}}) << Reason::Damaged
            << damaged;

        Workbook twoSheets = oneSheet(fixture::formulaWithError(1, 1, 0x07));
        twoSheets.sheets.append({QStringLiteral("Tabelle2"), 0, 0, {}});
        QByteArray samePosition = fixture::workbookStream(twoSheets);
        // The second BOUNDSHEET's position field lies 8 bytes before its name, so locating
        // "Tabelle2" finds it.
        const qsizetype second = samePosition.indexOf("Tabelle2") - 8; // its position field
        // Copies the first sheet's position into the second, so both sheets start at the same
        // place.
        samePosition.replace(second, 4, samePosition.mid(20 + 4, 4));
        QTest::newRow("two sheets at one position")
            << fixture::compoundFile({{QStringLiteral("Workbook"), samePosition}})
            << Reason::Damaged << QStringLiteral("Blätter überlappen einander");

        Workbook badScope = oneSheet();
        // Scope 2 names a second sheet, but the workbook has only one.
        badScope.names = fixture::name(QStringLiteral("x"), 0, 2);
        QTest::newRow("name of a missing sheet")
            << fixture::xlsFile(badScope) << Reason::Damaged << damaged;

        // A 6000-byte sheet body makes the compound file large enough that half of it, or only its
        // first 512 bytes, leaves the streams incomplete.
        const QByteArray whole = fixture::xlsFile(oneSheet(QByteArray(6000, '\0')));
        QTest::newRow("file cut in half")
            << whole.left(whole.size() / 2) << Reason::Damaged << damaged;
        QTest::newRow("compound header only") << whole.left(512) << Reason::Damaged << damaged;
        QTest::newRow("not a BIFF stream")
            << fixture::compoundFile({{QStringLiteral("Workbook"), QByteArray(700, 'w')}})
            << Reason::NotWorkbook << notXls;
    }
    void refusesBadFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        // The bad files are seeded too, so the fuzz target also starts from rejected inputs.
        seed(QStringLiteral("bad-") + QTest::currentDataTag(), bytes);
        try {
            readXlsFacts(bytes);
            // Reached only if readXlsFacts returns instead of throwing.
            QFAIL("no error");
        } catch (const XlsFileError& error) {
            QTEST(error.reason(), "reason");
            // The message is checked with contains, so the wording around the quoted part may
            // vary. The full message is printed on failure.
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
    }

    void vbaProject() {
        QList<fixture::Module> modules = fourModules();
        // An extra module of 2 * 4096 + 300 = 8492 bytes with raw chunks, so two full chunks are
        // stored uncompressed and a 300-byte remainder follows.
        modules.append({QStringLiteral("Gross"), QStringLiteral("Module=Gross"), true,
                        incompressibleSource(2 * 4096 + 300), fixture::Chunks::Raw});
        const QList<fixture::Entry> project = fixture::vbaProject(fourReferences(), modules);
        // Each VBA stream is also seeded for the separate VBA fuzz target.
        for (const fixture::Entry& entry : project)
            seed(entry.path, entry.data, QStringLiteral("fuzz_vbadir"));
        const XlsFacts facts = readXlsFacts(
            seed(QStringLiteral("vba"), fixture::xlsFile(workbookWithCodeNames(), project)));
        QVERIFY(facts.hasVbaProject);
        QCOMPARE(facts.vbaProblem, QString());
        // The expected text shows the lower-case VBIDE GUID in upper case, the Office minor
        // version "a" read as 10, and Werkzeuge's empty GUID as a double space with version
        // 1601.7.
        QCOMPARE(describe(facts.references),
                 QStringLiteral(
                     "stdole {00020430-0000-0000-C000-000000000046} 2.0 | "
                     "VBIDE {0002E157-0000-0000-C000-000000000046} 5.3 | "
                     "MSForms {0D452EE1-E08F-101A-852E-02608C4D0BB4} 2.0 | "
                     "Office {2DF8D04C-5BFA-101B-BDE5-00AA0044DE52} 2.10 | Werkzeuge  1601.7"));
        QCOMPARE(facts.modules.size(), modules.size());
        // Expected types in module order: standard 1, class 2, document 100, form 3, and the extra
        // standard module 1.
        const int types[] = {1, 2, 100, 3, 1};
        for (qsizetype i = 0; i < modules.size(); ++i) {
            QCOMPARE(facts.modules[i].name, modules[i].name);
            QCOMPARE(facts.modules[i].type, types[i]);
        }
        QCOMPARE(facts.modules[0].source,
                 QStringLiteral("Attribute VB_Name = \"Modul1\"\r\nOption Explicit\r\n\r\nPublic "
                                "Sub Hallo()\r\n    MsgBox \"Grüße aus Modul1\"\r\nEnd Sub\r\n"));
        // The random text is plain ASCII, so fromLatin1 gives the exact string the raw chunks must
        // decompress to.
        QCOMPARE(facts.modules[4].source, QString::fromLatin1(modules[4].source));
    }

    // Without the PROJECT stream the module records and the code names still tell the types.
    void vbaWithoutProjectStream() {
        QList<fixture::Entry> entries = fixture::vbaProject({}, fourModules());
        // Every entry whose path ends in "PROJECT" is removed, leaving only the dir and module
        // streams.
        entries.removeIf([](const fixture::Entry& e) { return e.path.endsWith(u"PROJECT"); });
        const XlsFacts facts = readXlsFacts(fixture::xlsFile(workbookWithCodeNames(), entries));
        QCOMPARE(facts.vbaProblem, QString());
        QList<int> types;
        for (const ModuleFact& module : facts.modules)
            types << module.type;
        // Without the PROJECT stream, UserForm1 reads as a class (2) instead of a form (3). The
        // other types come from the module records and the code names.
        QCOMPARE(types, (QList<int>{1, 2, 100, 2}));
    }

    void damagedVbaProjectKeepsTheRest_data() {
        // Rows give the VBA entry to change, its replacement bytes (empty means remove the entry),
        // and a detail the problem text must contain.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("detail");
        // Four bytes that cannot be valid compressed data replace the dir stream.
        QTest::newRow("dir not compressed")
            << QStringLiteral("_VBA_PROJECT_CUR/VBA/dir") << QByteArray("\x00\x01\x00\x00", 4)
            << QStringLiteral("komprimierte VBA-Daten sind fehlerhaft");
        QTest::newRow("dir stream missing") << QStringLiteral("_VBA_PROJECT_CUR/VBA/dir")
                                            << QByteArray() << QStringLiteral("VBA/dir fehlt");
        QTest::newRow("module stream missing") << QStringLiteral("_VBA_PROJECT_CUR/VBA/Modul1")
                                               << QByteArray() << QStringLiteral("„Modul1“ fehlt");
        // Ten bytes are fewer than the source offset that dir records for Modul1.
        QTest::newRow("source offset beyond the stream")
            << QStringLiteral("_VBA_PROJECT_CUR/VBA/Modul1") << QByteArray(10, '\x01')
            << QStringLiteral("außerhalb seines Datenstroms");
    }
    void damagedVbaProjectKeepsTheRest() {
        QFETCH(QString, path);
        QFETCH(QByteArray, data);
        QList<fixture::Entry> entries = fixture::vbaProject(fourReferences(), fourModules());
        // Only the first entry with that path is changed, and the loop stops there, so removeAt
        // does not upset the iteration.
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries[i].path == path) {
                if (data.isEmpty())
                    entries.removeAt(i);
                else
                    entries[i].data = data;
                break;
            }
        }
        const XlsFacts facts =
            readXlsFacts(seed(QStringLiteral("vba-") + QTest::currentDataTag(),
                              fixture::xlsFile(workbookWithCodeNames(), entries)));
        // The sheets are still read and hasVbaProject stays true, so a VBA problem is reported in
        // vbaProblem instead of being thrown.
        QCOMPARE(facts.sheets.size(), 1);
        QVERIFY(facts.hasVbaProject);
        // No partial module list is kept once the project is found damaged.
        QVERIFY(facts.modules.isEmpty());
        QVERIFY2(facts.vbaProblem.startsWith(QStringLiteral("Das VBA-Projekt der Arbeitsmappe ist "
                                                            "beschädigt")),
                 qPrintable(facts.vbaProblem));
        QFETCH(QString, detail);
        QVERIFY2(facts.vbaProblem.contains(detail), qPrintable(facts.vbaProblem));
    }

    // Many modules naming one stream must not make the reader copy it again and again.
    void vbaStreamsReadOnce() {
        QList<fixture::Module> modules;
        // Twenty modules all name the stream "Gemeinsam", each with 3000 bytes of compressed
        // source.
        for (int i = 0; i < 20; ++i)
            modules.append({QStringLiteral("Modul%1").arg(i), QString(), true,
                            incompressibleSource(3000), fixture::Chunks::Compressed,
                            QStringLiteral("Gemeinsam")});
        const XlsFacts facts = readXlsFacts(
            fixture::xlsFile(workbookWithCodeNames(), fixture::vbaProject({}, modules)));
        // The expected result is a vbaProblem saying the data is larger than the file, not twenty
        // copies of the shared stream.
        QVERIFY2(facts.vbaProblem.contains(QStringLiteral("größer als die Datei")),
                 qPrintable(facts.vbaProblem));
    }

    void readsFileWithoutChangingIt() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Mappe1.xls"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(fixture::xlsFile(workbookWithCodeNames(),
                                        fixture::vbaProject(fourReferences(), fourModules())));
        }
        // Only read permissions remain, so any attempt to write the file would fail.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
        // The hash covers the whole file content. A failed open would give the hash of empty data.
        const auto sha = [&] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
        };
        const QByteArray before = sha();
        const QDateTime modified = QFileInfo(path).lastModified();
        // Hidden entries are listed too, so a lock or temporary file left beside the workbook
        // would change the listing.
        const QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden);

        const XlsFacts facts = readXlsFactsFromFile(path);
        QCOMPARE(facts.modules.size(), 4);
        QCOMPARE(sha(), before);
        QCOMPARE(QFileInfo(path).lastModified(), modified);
        // Content, modification time and the directory listing must all be unchanged after
        // reading.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden), entries);
    }

    void unreadableFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // The %1 in each message is filled with the path in native separators before comparing.
        QTest::newRow("missing") << QStringLiteral("fehlt.xls")
                                 << QStringLiteral("Die Datei „%1“ wurde nicht gefunden.");
        // An empty name makes the test pass the temporary directory itself, a folder that cannot
        // be read as a file.
        QTest::newRow("folder") << QString() << QStringLiteral("Die Datei „%1“ kann nicht gelesen");
    }
    void unreadableFile() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = name.isEmpty() ? dir.path() : dir.filePath(name);
        try {
            readXlsFactsFromFile(path);
            QFAIL("no error");
        } catch (const XlsFileError& error) {
            QCOMPARE(error.reason(), XlsFileError::Reason::Unreadable);
            // startsWith checks the beginning of the message only, so a reason appended after it
            // does not matter.
            QVERIFY2(error.message().startsWith(message.arg(QDir::toNativeSeparators(path))),
                     qPrintable(error.message()));
        }
    }
};

// Runs the tests without a GUI application object. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestXlsFacts)
#include "tst_xlsfacts.moc"
