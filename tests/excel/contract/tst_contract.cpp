// One contract for both engines: what the reports rely on (the members they call, values,
// failures, addresses, counts), written once and asked of the in-memory engine and of LibreOffice
// on a workbook made from the same description (contract.json). A second check makes sure the
// table asks every member the reports use, so each of them is served by both engines.
#include "AllgInfos.h"
#include "AutomationError.h"
#include "CellWalkProgress.h"
#include "ChartsList.h"
#include "ControlsList.h"
#include "EngineTestSupport.h"
#include "Fixtures.h"
#include "FormelnList.h"
#include "MemberPath.h"
#include "MemoryEngine.h"
#include "NamenList.h"
#include "RecordingContext.h"
#include "ShapesList.h"
#include "ValidationenList.h"
#include "VBAList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using excel::Variant;

namespace {

// Reads the shared description from the test directory and stops the whole run with qFatal if the
// file cannot be opened; text that is not a JSON object gives an empty object, so every later
// lookup finds nothing.
QJsonObject description() {
    QFile file(QStringLiteral(ML_TEST_DIR "/contract.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("contract.json missing");
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The contract stores a validation's type as a number and this table turns it into a name by
// index, e.g. 1 becomes "whole", the same number the clause for Validation.Type expects back from
// both engines.
const char* const kValidationTypes[] = {"any",  "whole", "decimal",    "list",
                                        "date", "time",  "textLength", "custom"};

// The description as the LibreOffice fixture builder takes it.
QJsonObject asFixture(const QJsonObject& contract) {
    // Each described sheet becomes one fixture sheet; a cell described as an object passes on only
    // its "formula" member, and a plain value passes as it stands.
    QJsonArray sheets;
    for (const QJsonValue& value : contract["sheets"].toArray()) {
        const QJsonObject sheet = value.toObject();
        QJsonObject cells;
        const QJsonObject described = sheet["cells"].toObject();
        for (auto it = described.begin(); it != described.end(); ++it)
            cells[it.key()] = it->isObject() ? it->toObject()["formula"] : *it;
        QJsonArray validations;
        for (const QJsonValue& v : sheet["validations"].toArray()) {
            QJsonObject validation = v.toObject();
            // The numeric type is swapped for its name; range and formulas stay as they are.
            validation["type"] = kValidationTypes[validation["type"].toInt()];
            validations.append(validation);
        }
        QJsonObject fixture{{"name", sheet["name"]}, {"cells", cells}};
        if (!validations.isEmpty())
            fixture["validations"] = validations;
        // Controls go to the builder unchanged; "hidden" is written only when it is true, so a
        // visible sheet carries no such key.
        if (sheet.contains("controls"))
            fixture["controls"] = sheet["controls"];
        if (sheet["hidden"].toBool())
            fixture["hidden"] = true;
        sheets.append(fixture);
    }
    QJsonArray names;
    // The builder takes a name's "content", whereas the in-memory engine is given "refersTo" from
    // the same entry.
    for (const QJsonValue& name : contract["names"].toArray())
        names.append(QJsonObject{{"name", name["name"]}, {"content", name["content"]}});
    // "alsoAs" asks the builder to write the same workbook as .xlsx too; that file is the one
    // widePath() names and gridFollowsTheFormat opens.
    return {{"file", contract["file"]},
            {"alsoAs", QJsonArray{"xlsx"}},
            {"sheets", sheets},
            {"names", names},
            {"vba", QJsonObject{{"modules", contract["modules"]}}}};
}

// The description as the in-memory engine takes it.
QJsonObject asMemory(const QJsonObject& contract) {
    // The in-memory engine keeps each cell's full description, formula objects included, and
    // receives validations, controls and names in its own shape.
    QJsonArray sheets;
    for (const QJsonValue& value : contract["sheets"].toArray()) {
        const QJsonObject sheet = value.toObject();
        QJsonObject cells = sheet["cells"].toObject();
        for (const QJsonValue& v : sheet["validations"].toArray()) {
            const QJsonObject validation = v.toObject();
            // A validation is merged into the cell keyed by its range text; if no such cell is
            // described, the lookup gives an empty object and a cell holding only the validation
            // is created.
            QJsonObject cell = cells[validation["range"].toString()].toObject();
            cell["validation"] = QJsonObject{{"type", validation["type"]},
                                             {"formula1", validation["formula1"]},
                                             {"formula2", validation["formula2"]}};
            cells[validation["range"].toString()] = cell;
        }
        QJsonArray shapes;
        // Each control becomes a shape of control type "Button", with label, macro and x, y
        // renamed to caption, onAction, left and top.
        for (const QJsonValue& v : sheet["controls"].toArray()) {
            const QJsonObject control = v.toObject();
            shapes.append(QJsonObject{{"name", control["name"]},
                                      {"control", "Button"},
                                      {"caption", control["label"]},
                                      {"onAction", control["macro"]},
                                      {"left", control["x"]},
                                      {"top", control["y"]},
                                      {"width", control["width"]},
                                      {"height", control["height"]}});
        }
        // The workbook-wide standardWidth is copied onto every sheet.
        QJsonObject memory{{"name", sheet["name"]},
                           {"cells", cells},
                           {"shapes", shapes},
                           {"standardWidth", contract["standardWidth"]}};
        if (sheet.contains("codeName"))
            memory["codeName"] = sheet["codeName"];
        // A hidden sheet gets visible 0, which the clause for Sheets.Item(2).Visible expects,
        // while a visible one leaves the key out.
        if (sheet["hidden"].toBool())
            memory["visible"] = 0;
        sheets.append(memory);
    }
    QJsonArray names;
    for (const QJsonValue& name : contract["names"].toArray())
        names.append(QJsonObject{{"name", name["name"]}, {"refersTo", name["refersTo"]}});
    // LibreOffice writes a control's macro as a NAME record of a VBA procedure.
    for (const QJsonValue& sheet : contract["sheets"].toArray()) {
        // Every control's macro is added as a name of macro type 3, so a clause such as
        // Names.Item("Modul1.Start").MacroType answers 3 on the in-memory engine as well.
        for (const QJsonValue& control : sheet["controls"].toArray())
            names.append(QJsonObject{{"name", control["macro"]}, {"macroType", 3}});
    }
    QJsonArray components;
    const QJsonObject modules = contract["modules"].toObject();
    for (auto it = modules.begin(); it != modules.end(); ++it) {
        // Lines are rejoined with CRLF, and an Attribute VB_Name header naming the module is put
        // before the source.
        QString source = it->toString();
        source.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        components.append(QJsonObject{
            {"name", it.key()},
            {"type", 1},
            {"source", QStringLiteral("Attribute VB_Name = \"%1\"\r\n").arg(it.key()) + source}});
    }
    // References pass unchanged from the contract into the VB project.
    return {{"sheets", sheets},
            {"names", names},
            {"vbProject",
             QJsonObject{{"references", contract["references"]}, {"components", components}}}};
}

// One answer as text: texts quoted, errors by their CVErr number, objects as "Object", numbers in
// whole points as the reports use positions (LibreOffice's .xls anchors move a shape by a
// fraction of a point).
QString answer(const Variant& workbook, const QString& path) {
    // Only an AutomationError becomes "raises"; any other exception leaves this function.
    try {
        const Variant v = followPath(workbook, path);
        switch (v.kind()) {
        case Variant::Kind::Empty:
            return QStringLiteral("Empty");
        case Variant::Kind::Null:
            return QStringLiteral("Null");
        case Variant::Kind::Text:
            // Quotes show where a text starts and ends, so an empty text reads as two quotes and
            // cannot be mistaken for Empty.
            return u'"' + v.toString() + u'"';
        case Variant::Kind::Boolean:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case Variant::Kind::Error:
            // The CVErr number is printed, e.g. a cell holding =A1/0 gives "Error 2007" while its
            // Text is "#DIV/0!".
            return QStringLiteral("Error %1").arg(v.errorCode());
        case Variant::Kind::Object:
            return QStringLiteral("Object");
        default:
            // Every other kind, numbers included, is rounded half to even: 12.5 gives 12, 13.5
            // gives 14, 200.25 gives 200, so a shape LibreOffice moved by part of a point still
            // matches.
            return QString::number(excel::roundHalfEven(v.toDouble()));
        }
    } catch (const excel::AutomationError& e) {
        return QStringLiteral("raises");
    }
}

// A path is followed from the opened workbook by followPath, and the answer is written the way
// answer() formats it.
struct Clause {
    const char* path; // from the opened workbook
    const char* answer;
};

// What the reports rely on, in the order of the object model.
const Clause kContract[] = {
    {"Name", "\"Vertrag.xls\""},
    {"Parent.ActiveWorkbook.Name", "raises"},
    {"Sheets.Count", "2"},
    {"Sheets.Item(1).Name", "\"Daten\""},
    {"Sheets.Item(\"daten\").Name", "\"Daten\""},
    {"Sheets.Item(\"Keins\").Name", "raises"},
    {"Sheets.Item(3)", "raises"},
    {"Sheets.Item(2).Visible", "0"},
    {"Sheets.Item(1).Visible", "-1"},
    {"Sheets.Item(1).CodeName", "\"Tabelle1\""},
    {"Sheets.Item(1).Index", "1"},
    {"Sheets.Item(1).Unprotect(\"\")", "Empty"},
    {"Sheets.Item(1).Activate", "Empty"},
    {"ActiveSheet.Name", "\"Daten\""},
    {"Sheets.Item(1).Outline.ShowLevels(8, 8)", "Empty"},
    {"Sheets.Item(1).UsedRange.Address", "\"$A$1:$C$3\""},
    {"Sheets.Item(1).UsedRange.Rows.Count", "3"},
    {"Sheets.Item(1).UsedRange.Columns.Count", "3"},
    {"Sheets.Item(2).UsedRange.Address", "\"$B$3\""},
    {"Sheets.Item(1).Cells.Address", "\"$1:$65536\""},
    {"Sheets.Item(1).Range(\"A1:A65536\").Address", "\"$A:$A\""},
    {"Sheets.Item(1).Range(\"B2:C3\").Address", "\"$B$2:$C$3\""},
    {"Sheets.Item(1).Range(\"B2:C3\").Row", "2"},
    {"Sheets.Item(1).Range(\"B2:C3\").Column", "2"},
    {"Sheets.Item(1).Range(\"kein Bereich\")", "raises"},
    // A1 text as Excel reads it: any case, leading zeros in the row, ASCII letters only.
    {"Sheets.Item(1).Range(\"b0002:$c$03\").Address", "\"$B$2:$C$3\""},
    {"Sheets.Item(1).Range(\"A0000001\").Address", "\"$A$1\""},
    {"Sheets.Item(1).Range(\"IW1\")", "raises"},
    {"Sheets.Item(1).Range(\"A65537\")", "raises"},
    {"Sheets.Item(1).Range(\"ıV1\")", "raises"},
    {"Sheets.Item(1).Cells.Item(1, 3).Address", "\"$C$1\""},
    {"Sheets.Item(1).Cells.Item(1, 3).Formula", "\"=A1/0\""},
    {"Sheets.Item(1).Cells.Item(1, 3).Value", "Error 2007"},
    {"Sheets.Item(1).Cells.Item(1, 3).Text", "\"#DIV/0!\""},
    {"Sheets.Item(1).Cells.Item(2, 3).Value", "3"},
    {"Sheets.Item(1).Cells.Item(3, 3).Value", "\"1x\""},
    {"Sheets.Item(1).Cells.Item(1, 2).Formula", "\"Text\""},
    {"Sheets.Item(1).Cells.Item(1, 1).Value", "1"},
    {"Sheets.Item(1).Cells.Item(9, 9).Formula", "\"\""},
    {"Sheets.Item(1).Cells.Item(9, 9).Value", "Empty"},
    {"Sheets.Item(1).Cells.Item(1, 1).NumberFormat", "\"General\""},
    {"Sheets.Item(1).Cells.Item(1, 1).Worksheet.Name", "\"Daten\""},
    {"Sheets.Item(1).Cells.Item(2, 2).Validation.Type", "1"},
    {"Sheets.Item(1).Cells.Item(2, 2).Validation.Formula1", "\"1\""},
    {"Sheets.Item(1).Cells.Item(2, 2).Validation.Formula2", "\"10\""},
    {"Sheets.Item(1).Cells.Item(1, 1).Validation.Type", "raises"},
    {"Sheets.Item(1).Cells.Item(2, 2).Select", "Empty"},
    {"Names.Count", "2"},
    {"Names.Item(\"feld\").Name", "\"Feld\""},
    {"Names.Item(\"Feld\").RefersToRange.Address", "\"$A$1:$A$2\""},
    {"Names.Item(\"Feld\").RefersToRange.Parent.Name", "\"Daten\""},
    {"Names.Item(\"Feld\").Value", "\"=Daten!$A$1:$A$2\""},
    {"Names.Item(\"Feld\").MacroType", "-4142"},
    {"Names.Item(\"Modul1.Start\").MacroType", "3"},
    {"Charts.Count", "0"},
    {"DialogSheets.Count", "0"},
    {"Modules.Count", "0"},
    {"CustomViews.Count", "0"},
    {"Windows.Count", "1"},
    {"PublishObjects.Count", "0"},
    {"Sheets.Item(1).Shapes.Count", "1"},
    {"Sheets.Item(1).DrawingObjects.Count", "1"},
    {"Sheets.Item(1).Buttons.Count", "1"},
    {"Sheets.Item(1).Shapes.Item(1).Name", "\"Schaltfl1\""},
    {"Sheets.Item(1).Buttons.Item(1).Caption", "\"Start\""},
    {"Sheets.Item(1).Buttons.Item(1).OnAction", "\"Modul1.Start\""},
    {"Sheets.Item(1).Shapes.Item(1).BottomRightCell.Address", "\"$E$4\""},
    {"Sheets.Item(1).Shapes.Item(1).Select", "Empty"},
    {"Sheets.Item(1).Shapes.Item(2)", "raises"},
    {"VBProject.VBComponents.Item(\"Modul1\").Type", "1"},
    {"VBProject.VBComponents.Item(\"Modul1\").Name", "\"Modul1\""},
    {"VBProject.VBComponents.Item(\"Modul1\").CodeModule.CountOfLines", "5"},
    {"VBProject.VBComponents.Item(\"Modul1\").CodeModule.CountOfDeclarationLines", "1"},
    {"VBProject.VBComponents.Item(\"Modul1\").CodeModule.ProcOfLine(2, 0)", "\"Start\""},
    {"VBProject.VBComponents.Item(\"Modul1\").CodeModule.ProcStartLine(\"Start\", 0)", "2"},
    {"VBProject.VBComponents.Item(\"Modul1\").CodeModule.ProcBodyLine(\"Start\", 0)", "3"},
    {"VBProject.VBComponents.Item(\"Modul1\").CodeModule.ProcCountLines(\"Start\", 0)", "4"},
    {"VBProject.VBComponents.Item(\"Modul1\").CodeModule.Lines(3, 1)", "\"Sub Start()\""},
    {"VBProject.References.Count", "2"},
    {"VBProject.References.Item(1).Guid", "\"{00020430-0000-0000-C000-000000000046}\""},
    {"VBProject.References.AddFromGuid(\"{0002E157-0000-0000-C000-000000000046}\", 5, 3)",
     "Object"},
    {"VBProject.References.Count", "3"},
    {"VBProject.References.Item(3).Guid", "\"{0002E157-0000-0000-C000-000000000046}\""},
    {"Sheets.Item(1).Range(\"B2\").Top", "13"},
    {"Sheets.Item(1).Range(\"B2\").Left", "64"},
    {"Sheets.Item(1).Range(\"B2\").Width", "64"},
    {"Sheets.Item(1).Range(\"B2\").Height", "13"},
    {"Sheets.Item(1).Shapes.Item(1).Top", "20"},
    {"Sheets.Item(1).Shapes.Item(1).Left", "200"},
    {"Sheets.Item(1).Shapes.Item(1).Width", "80"},
    {"Sheets.Item(1).Shapes.Item(1).Height", "25"},
};

// The grid follows the workbook's format: the same workbook saved as .xls and as .xlsx.
struct GridClause {
    // The path is asked of the .xls and of the .xlsx built from one description; each format has
    // its own expected answer.
    const char* path;
    const char* xls;
    const char* xlsx;
};

// Cells.Count differs by grid: 65536 × 256 = 16,777,216 fits, but 1,048,576 × 16,384 =
// 17,179,869,184 is above 2^31 − 1, so the .xlsx answer is "raises". A1:A65536 is a whole column
// only on the .xls grid.
const GridClause kGrid[] = {
    {"Sheets.Item(1).Rows.Count", "65536", "1048576"},
    {"Sheets.Item(1).Columns.Count", "256", "16384"},
    {"Sheets.Item(1).Cells.Address", "\"$1:$65536\"", "\"$1:$1048576\""},
    {"Sheets.Item(1).Cells.Count", "16777216", "raises"},
    {"Sheets.Item(1).UsedRange.Address", "\"$A$1:$C$3\"", "\"$A$1:$C$3\""},
    {"Sheets.Item(1).Range(\"A1:A65536\").Address", "\"$A:$A\"", "\"$A$1:$A$65536\""},
    {"Sheets.Item(1).Range(\"A1:A1048576\").Address", "raises", "\"$A:$A\""},
    {"Sheets.Item(1).Range(\"A1:XFD2\").Address", "raises", "\"$1:$2\""},
    {"Sheets.Item(1).Range(\"IW5\").Address", "raises", "\"$IW$5\""},
    {"Sheets.Item(1).Range(\"xfd1048576\").Address", "raises", "\"$XFD$1048576\""},
    {"Sheets.Item(1).Range(\"XFE1\")", "raises", "raises"},
    {"Sheets.Item(1).Range(\"A1048577\")", "raises", "raises"},
    {"Sheets.Item(1).Cells.Item(70000, 27).Address", "raises", "\"$AA$70000\""},
    {"Sheets.Item(1).Cells.Item(70000, 27).Formula", "raises", "\"\""},
    {"Sheets.Item(1).Cells.Item(1, 3).Formula", "\"=A1/0\"", "\"=A1/0\""},
};

// Collections every report counts on a worksheet: none of these in the contract's workbook.
const char* const kCountedOnSheets[] = {
    "Comments",     "CheckBoxes",   "DropDowns",  "ListBoxes", "Spinners",   "OptionButtons",
    "GroupBoxes",   "GroupObjects", "Pictures",   "Arcs",      "Labels",     "TextBoxes",
    "Lines",        "Rectangles",   "Hyperlinks", "Scripts",   "SmartTags",  "CustomProperties",
    "ChartObjects", "Drawings",     "OLEObjects", "Ovals",     "QueryTables"};

// The member a call log entry names: "[Vertrag.xls]Daten!$C$1.Formula" → Formula,
// "….CodeModule.ProcOfLine(3, 0)" → ProcOfLine, "….Visible = True" → Visible.
QString memberOf(QString call) {
    // An assignment in the log, e.g. "….Visible = True", is cut at its last " = " so that only the
    // member remains.
    if (const qsizetype put = call.lastIndexOf(QLatin1String(" = ")); put >= 0)
        call.truncate(put);
    // When the entry ends in an argument list, the scan walks back from the end, counting
    // parentheses outside quotes until the matching "(" is found. For "X.ProcOfLine(3, 0)", the
    // ")" sets depth to 1 and the "(" brings it back to 0, leaving "X.ProcOfLine".
    if (call.endsWith(u')')) {
        int depth = 0;
        bool quoted = false;
        for (qsizetype i = call.size() - 1; i >= 0; --i) {
            // A quote flips the quoted state, so a parenthesis inside a quoted argument such as
            // Range("(") is not counted.
            if (call[i] == u'"')
                quoted = !quoted;
            else if (!quoted && call[i] == u')')
                ++depth;
            else if (!quoted && call[i] == u'(' && --depth == 0) {
                call.truncate(i);
                break;
            }
        }
    }
    // The last identifier that ends the text is the member; if nothing matches, the result is an
    // empty string. The expression is compiled once and shared by every call.
    static const QRegularExpression last(QStringLiteral("([A-Za-z][A-Za-z0-9]*)$"));
    return last.match(call).captured(1);
}

} // namespace

// One workbook, built once from contract.json, is open on each engine for every test in this
// class.
class TestContract : public QObject {
    Q_OBJECT

private:
    // The directory holds Vertrag.xls and Vertrag.xlsx as the builder writes them, and it lives as
    // long as the test object.
    QTemporaryDir m_files;
    TestEngine m_setup;
    std::unique_ptr<excel::Engine> m_lo;
    // Held in an optional so that it is built in initTestCase, after the locale has been set.
    std::optional<memengine::MemoryEngine> m_memory;
    // The contract workbook as opened on LibreOffice; every clause path starts from here or from
    // m_memoryBook.
    Variant m_loBook;
    Variant m_memoryBook;

    // Must match the file name the builder writes from the contract's "file", since the Name
    // clause expects "Vertrag.xls".
    QString path() const { return m_files.filePath(QStringLiteral("Vertrag.xls")); }
    QString widePath() const { return m_files.filePath(QStringLiteral("Vertrag.xlsx")); }

private slots:
    // Sets the process-wide default QLocale before any engine starts, so every QLocale() made
    // later formats German.
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QJsonObject contract = description();
        QString error;
        // The builder takes a list of workbooks; here the list holds just the contract's one.
        const QJsonObject spec{{"workbooks", QJsonArray{asFixture(contract)}}};
        QVERIFY2(fixtures::buildWorkbooks(QJsonDocument(spec).toJson(), m_files.path(), &error),
                 qPrintable(error));
        // If no LibreOffice connection can be made, initTestCase fails and QtTest runs none of the
        // tests.
        m_lo = m_setup.connect(&error);
        QVERIFY2(m_lo, qPrintable(error));
        m_loBook = m_lo->application().get("Workbooks").call("Open", {path()});
        m_memory.emplace();
        // Both paths get the same description, so the only thing that differs between the .xls and
        // the .xlsx is the extension, and with it the grid.
        m_memory->addFile(path(), QJsonDocument(asMemory(contract)).toJson());
        m_memory->addFile(widePath(), QJsonDocument(asMemory(contract)).toJson());
        m_memoryBook = m_memory->application().get("Workbooks").call("Open", {path()});
    }

    // Workbook references are dropped before LibreOffice is terminated and destroyed, so none of
    // them outlives its engine.
    void cleanupTestCase() {
        m_loBook = Variant();
        m_memoryBook = Variant();
        if (m_lo)
            m_lo->terminate();
        m_lo.reset();
    }

    // Rows run in table order and share one workbook per engine. A row that changes state, such as
    // Activate or AddFromGuid, sits before the rows that read its effect, e.g. References.Count
    // gives 2 before the add and 3 after.
    void bothEnginesAnswerAlike_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        for (const Clause& clause : kContract)
            QTest::newRow(clause.path)
                << QString::fromUtf8(clause.path) << QString::fromUtf8(clause.answer);
        // Each collection gets its own row asking for Count on the first sheet, expected to be 0.
        for (const char* collection : kCountedOnSheets) {
            const QString path = QStringLiteral("Sheets.Item(1).%1.Count").arg(collection);
            QTest::newRow(qPrintable(path)) << path << QStringLiteral("0");
        }
    }
    // Each engine is compared with the expected answer rather than with the other, so a failure
    // shows which engine departs from the contract.
    void bothEnginesAnswerAlike() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        const QString memory = answer(m_memoryBook, path);
        const QString lo = answer(m_loBook, path);
        QCOMPARE(memory, expected);
        QCOMPARE(lo, expected);
    }

    // The .xls and the .xlsx of one workbook, each on both engines; the .xlsx is closed again, so
    // that the .xls stays the active workbook.
    void gridFollowsTheFormat_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("xls");
        QTest::addColumn<QString>("xlsx");
        for (const GridClause& clause : kGrid)
            QTest::newRow(clause.path)
                << QString::fromUtf8(clause.path) << QString::fromUtf8(clause.xls)
                << QString::fromUtf8(clause.xlsx);
    }
    void gridFollowsTheFormat() {
        QFETCH(QString, path);
        QFETCH(QString, xls);
        QFETCH(QString, xlsx);
        // The .xlsx is closed before any comparison, so a failed QCOMPARE cannot leave it open and
        // active for later rows; the check that the .xls is active again then asks both formats on
        // the same engine.
        for (Variant app : {m_memory->application(), m_lo->application()}) {
            const Variant wide = app.get("Workbooks").call("Open", {widePath()});
            const QString wideAnswer = answer(wide, path);
            wide.call("Close", {});
            QCOMPARE(app.get("ActiveWorkbook").get("Name").toString(),
                     QStringLiteral("Vertrag.xls"));
            QCOMPARE(answer(app.get("ActiveWorkbook"), path), xls);
            QCOMPARE(wideAnswer, xlsx);
        }
    }

    // Each opening of an open file gives that workbook again, on both engines.
    void openingAnOpenFileGivesIt() {
        // The count is taken before opening; Open on a file that is already open must add no
        // workbook and return the one with the same name.
        for (Variant app : {m_memory->application(), m_lo->application()}) {
            const int count = app.get("Workbooks").get("Count").toInt();
            const Variant again = app.get("Workbooks").call("Open", {path()});
            QCOMPARE(again.get("Name").toString(), QStringLiteral("Vertrag.xls"));
            QCOMPARE(app.get("Workbooks").get("Count").toInt(), count);
        }
    }

    // The active workbook follows Add, Activate and Close alike on both engines: closing the
    // active one activates the one opened last of the rest, closing another changes nothing.
    void activeWorkbookFollowsActivateAndClose() {
        // Trace: three are added and added[2] is active; activating 1 and then 0 leaves 0 active;
        // closing 0 activates 2, the last opened; activating 1 and closing 2 leaves 1; closing 1
        // leaves Vertrag.xls. Each added workbook is closed again before the next engine runs.
        for (Variant app : {m_memory->application(), m_lo->application()}) {
            const auto activeName = [&app] {
                return app.get("ActiveWorkbook").get("Name").toString();
            };
            Variant workbooks = app.get("Workbooks");
            std::vector<Variant> added;
            for (int i = 0; i < 3; ++i)
                added.push_back(workbooks.call("Add", {}));
            QCOMPARE(activeName(), added[2].get("Name").toString());
            added[1].call("Activate", {});
            added[0].call("Activate", {});
            QCOMPARE(activeName(), added[0].get("Name").toString());
            added[0].call("Close", {});
            QCOMPARE(activeName(), added[2].get("Name").toString());
            added[1].call("Activate", {});
            added[2].call("Close", {});
            QCOMPARE(activeName(), added[1].get("Name").toString());
            added[1].call("Close", {});
            QCOMPARE(activeName(), QStringLiteral("Vertrag.xls"));
        }
    }

    // Every member the reports call (as the in-memory engine logs them while every report and
    // locate action runs) is asked by the contract, so both engines serve it.
    void everyMemberTheReportsUseIsInTheContract() {
        // A separate engine, so that its call log holds only what the reports call and nothing
        // from the contract rows.
        memengine::MemoryEngine engine;
        engine.addFile(path(), QJsonDocument(asMemory(description())).toJson());
        const Variant app = engine.application();
        app.get("Workbooks").call("Open", {path()});
        RecordingContext ctx(app);
        getAllgInfos(ctx);
        // Locating needs a row, so it runs only when the report produced at least one.
        const auto runList = [&](auto report, auto columns, auto locate) {
            ReportList list(columns);
            report(ctx, list);
            if (list.rows() > 0)
                locate(ctx, list, 0);
        };
        runList(getNamenInfos, namenColumns(), locateNamen);
        runList(getShapesInfos, shapesColumns(), locateShapes);
        runList(getControlsInfos, controlsColumns(), locateControls);
        ReportList charts(chartsColumns());
        getChartsInfos(ctx, charts);
        ReportList vba(vbaColumns());
        getVBAInfos(ctx, vba);
        CellWalkProgress progress(1000, [](int) {});
        ReportList formeln(formelnColumns());
        getFormelnInfos(ctx, formeln, progress);
        locateFormeln(ctx, formeln, 0);
        ReportList validationen(validationenColumns());
        getValidationenInfos(ctx, validationen, progress);
        locateValidationen(ctx, validationen, 0);

        // Each log entry is reduced to its member name; the set drops duplicates.
        QSet<QString> used;
        for (const QString& call : engine.callLog())
            used.insert(memberOf(call));
        // The setup opens the workbook through Workbooks, Open and ActiveWorkbook on both engines,
        // so these count as asked even though clause paths start at the workbook.
        QSet<QString> asked{QStringLiteral("Workbooks"), QStringLiteral("Open"),
                            QStringLiteral("ActiveWorkbook")};
        for (const Clause& clause : kContract) {
            // Takes every identifier that is followed by "(", "." or the end of the path, e.g.
            // Sheets, Item and Range from "Sheets.Item(1).Range(…)".
            static const QRegularExpression member(
                QStringLiteral("([A-Za-z][A-Za-z0-9]*)(?=\\(|\\.|$)"));
            const QString path = QString::fromUtf8(clause.path);
            // Quoted arguments are no members.
            QString bare = path;
            // Quoted arguments are blanked first: Names.Item("Modul1.Start").MacroType becomes
            // Names.Item("").MacroType, which gives Names, Item and MacroType but not Modul1 or
            // Start.
            bare.replace(QRegularExpression(QStringLiteral("\"[^\"]*\"")), QStringLiteral("\"\""));
            for (const auto& match : member.globalMatch(bare))
                asked.insert(match.captured(1));
        }
        for (const char* collection : kCountedOnSheets)
            asked.insert(QString::fromLatin1(collection));
        // The members the reports used that no clause asks; they are sorted so the failure message
        // is stable from run to run.
        QStringList missing = (used - asked).values();
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("the contract does not ask: ") +
                                               missing.join(QStringLiteral(", "))));
    }
};

// The engines need no GUI, so a plain core application runs the tests.
QTEST_GUILESS_MAIN(TestContract)
#include "tst_contract.moc"
