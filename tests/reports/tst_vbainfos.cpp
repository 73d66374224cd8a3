// The VBA procedures report against the in-memory engine: the extensibility reference, the walk
// of the standard modules, the kind of each procedure, failures, and the sort orders.
#include "AutomationError.h"
#include "ListRows.h"
#include "MemoryEngine.h"
#include "RecordingContext.h"
#include "VBAList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using excel::Variant;
using memengine::MemoryEngine;

namespace {

const QString kVbeGuid = QStringLiteral("{0002E157-0000-0000-C000-000000000046}");
const QString kVbaGuid = QStringLiteral("{000204EF-0000-0000-C000-000000000046}");

// What the report wrote: the memo starts with one empty line of its own.
QStringList written(RecordingContext& ctx) {
    return ctx.protocol().lines().mid(1);
}

QJsonObject reference(const QString& guid) {
    return {{"guid", guid}, {"name", "Lib"}, {"major", 1}, {"minor", 0}};
}

QJsonObject module(const QString& name, const QString& code, int type = 1) {
    return {{"name", name}, {"type", type}, {"code", code}};
}

// An engine with one open workbook whose VBA project holds these components and references.
MemoryEngine engineWith(const QJsonArray& components,
                        const QJsonArray& references = {reference(kVbaGuid), reference(kVbeGuid)},
                        const QJsonArray& fail = {}) {
    const QJsonObject workbook{
        {"path", "/daten/Makros.xls"},
        {"sheets", QJsonArray{QJsonObject{{"name", "Tabelle1"}}}},
        {"vbProject", QJsonObject{{"references", references}, {"components", components}}},
        {"fail", fail}};
    return MemoryEngine(QJsonDocument(QJsonObject{{"workbooks", QJsonArray{workbook}}}).toJson());
}

int callsContaining(const MemoryEngine& engine, const QString& text) {
    int n = 0;
    for (const QString& call : engine.callLog())
        n += call.contains(text) ? 1 : 0;
    return n;
}

} // namespace

class TestVBAInfos : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void referenceCheck_data() {
        QTest::addColumn<QStringList>("guids");
        QTest::addColumn<bool>("added");
        QTest::newRow("present last") << QStringList{kVbaGuid, kVbeGuid} << false;
        QTest::newRow("present first, the others still read")
            << QStringList{kVbeGuid, kVbaGuid, "{00020813-0000-0000-C000-000000000046}"} << false;
        QTest::newRow("missing") << QStringList{kVbaGuid} << true;
        QTest::newRow("no references at all") << QStringList{} << true;
    }
    void referenceCheck() {
        QFETCH(QStringList, guids);
        QFETCH(bool, added);
        QJsonArray references;
        for (const QString& guid : guids)
            references.append(reference(guid));
        MemoryEngine engine = engineWith({}, references);
        RecordingContext ctx(engine.application());
        ReportList list(vbaColumns());

        getVBAInfos(ctx, list);

        QCOMPARE(callsContaining(engine, ".Guid"), guids.size());
        const QStringList expectedLines =
            added ? QStringList{QString(), "-> Add VBE-Guid! - " + kVbeGuid} : QStringList{};
        QCOMPARE(written(ctx), expectedLines);
        QCOMPARE(callsContaining(engine, "AddFromGuid(\"" + kVbeGuid + "\", 5, 3)"), added ? 1 : 0);
        const Variant refs =
            engine.application().get("ActiveWorkbook").get("VBProject").get("References");
        QCOMPARE(refs.get("Count").toInt(), guids.size() + (added ? 1 : 0));
        if (added) {
            const Variant last = refs.call("Item", {refs.get("Count").toInt()});
            QCOMPARE(last.get("Guid").toString(), kVbeGuid);
            QCOMPARE(last.get("Major").toInt(), 5);
            QCOMPARE(last.get("Minor").toInt(), 3);
        }
        QCOMPARE(list.rows(), 0);
    }

    // Each component: "type:name" and its code, as the editor shows it.
    void procedures_data() {
        QTest::addColumn<QStringList>("components");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("function, private sub, property get")
            << QStringList{"1:Modul1", "Option Explicit\r\n"
                                       "\r\n"
                                       "Public Function Summe(a, b)\r\n"
                                       "    Summe = a + b\r\n"
                                       "End Function\r\n"
                                       "\r\n"
                                       "private sub klein()\r\n"
                                       "end sub\r\n"
                                       "\r\n"
                                       "Property Get Wert() As Long\r\n"
                                       "End Property"}
            << QStringList{"Summe|Function|Modul1|2|4", "klein|Sub|Modul1|6|3",
                           "Wert|-|Modul1|9|3"};
        QTest::newRow("the declaration line decides, not the comments above it")
            << QStringList{"1:Modul1", "Option Explicit\r\n"
                                       "\r\n"
                                       "' Hilfsroutine, ruft keine Function auf\r\n"
                                       "Private Sub Rechne()\r\n"
                                       "End Sub\r\n"
                                       "' Diese sub liefert den Wert\r\n"
                                       "Public Property Get Wert() ' wie eine Function\r\n"
                                       "End Property\r\n"
                                       "Rem Kurzform\r\n"
                                       "Static Function Kurz(): Kurz = 1: End Function\r\n"
                                       "Private\tSub Letzte(): End Sub"}
            << QStringList{"Rechne|Sub|Modul1|2|4", "Wert|-|Modul1|6|3", "Kurz|Function|Modul1|9|2",
                           "Letzte|Sub|Modul1|11|1"};
        QTest::newRow("blank and one-character lines above the declaration")
            << QStringList{"1:Modul1", "Dim x\r\n"
                                       "\r\n"
                                       "   \t\r\n"
                                       "'\r\n"
                                       "  ' \r\n"
                                       "Function Eins()\r\n"
                                       "End Function"}
            << QStringList{"Eins|Function|Modul1|2|6"};
        QTest::newRow("property let and get of one name, found by their kind")
            << QStringList{"1:Klasse", "Private m As Long\r\n"
                                       "Property Get Wert() As Long\r\n"
                                       "    Wert = m\r\n"
                                       "End Property\r\n"
                                       "Property Let Wert(v As Long)\r\n"
                                       "    m = v\r\n"
                                       "End Property"}
            << QStringList{"Wert|-|Klasse|2|3", "Wert|-|Klasse|5|3"};
        QTest::newRow("two-line procedures at the end of the module are all listed")
            << QStringList{"1:Modul1", "Sub A()\r\n"
                                       "End Sub\r\n"
                                       "Sub B()\r\n"
                                       "End Sub\r\n"
                                       "Function C()\r\n"
                                       "End Function"}
            << QStringList{"A|Sub|Modul1|1|2", "B|Sub|Modul1|3|2", "C|Function|Modul1|5|2"};
        QTest::newRow("a last procedure of one line")
            << QStringList{"1:Modul1", "Sub A()\r\nEnd Sub\r\nSub B()"}
            << QStringList{"A|Sub|Modul1|1|2", "B|Sub|Modul1|3|1"};
        QTest::newRow("a name used twice ends its module's walk instead of looping")
            << QStringList{"1:Modul1",
                           "Sub A()\r\nEnd Sub\r\nSub A()\r\nEnd Sub\r\nSub B()\r\nEnd Sub",
                           "1:Modul2", "Sub C()\r\nEnd Sub"}
            << QStringList{"A|Sub|Modul1|1|2", "A|Sub|Modul1|1|2", "C|Sub|Modul2|1|2"};
        QTest::newRow("declarations only")
            << QStringList{"1:Konstanten", "Option Explicit\r\nPublic Const MWST = 19\r\n\r\n"}
            << QStringList{};
        QTest::newRow("empty standard module") << QStringList{"1:Leer", ""} << QStringList{};
        QTest::newRow("only standard modules are walked, in component order")
            << QStringList{"100:DieseArbeitsmappe",
                           "Sub Workbook_Open()\r\nEnd Sub",
                           "1:Modul1",
                           "Sub Eins()\r\nEnd Sub",
                           "2:Klasse1",
                           "Sub Zwei()\r\nEnd Sub",
                           "3:UserForm1",
                           "Sub Drei()\r\nEnd Sub",
                           "11:Designer1",
                           "Sub Vier()\r\nEnd Sub",
                           "100:Tabelle1",
                           "Sub Fuenf()\r\nEnd Sub",
                           "1:Modul2",
                           "Function Sechs()\r\nEnd Function"}
            << QStringList{"Eins|Sub|Modul1|1|2", "Sechs|Function|Modul2|1|2"};
    }
    void procedures() {
        QFETCH(QStringList, components);
        QFETCH(QStringList, expected);
        QJsonArray described;
        for (int i = 0; i + 1 < components.size(); i += 2) {
            const QStringList head = components[i].split(QLatin1Char(':'));
            described.append(module(head[1], components[i + 1], head[0].toInt()));
        }
        MemoryEngine engine = engineWith(described);
        RecordingContext ctx(engine.application());
        ReportList list(vbaColumns());

        getVBAInfos(ctx, list);

        QCOMPARE(rowsOf(list), expected);
        QCOMPARE(ctx.steps, expected.size());
        QVERIFY(written(ctx).isEmpty());
        // One probe per procedure: none past the last one, none into a module without any.
        QCOMPARE(callsContaining(engine, ".ProcOfLine("), expected.size());
    }

    void unreadableProject_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("line");
        QTest::newRow("engine's reason")
            << "Der Zugriff auf das VBA-Projekt ist nicht vertrauenswürdig"
            << "VBA-Projekt kann nicht gelesen werden: Der Zugriff auf das VBA-Projekt ist "
               "nicht vertrauenswürdig";
        QTest::newRow("a reason over two lines stays on one")
            << "Projekt beschädigt\nStream fehlt"
            << "VBA-Projekt kann nicht gelesen werden: Projekt beschädigt Stream fehlt";
    }
    void unreadableProject() {
        QFETCH(QString, message);
        QFETCH(QString, line);
        MemoryEngine engine =
            engineWith({module("Modul1", "Sub A()\r\nEnd Sub")}, {reference(kVbaGuid)},
                       {QJsonObject{{"member", "VBProject"}, {"message", message}}});
        RecordingContext ctx(engine.application());
        ReportList list(vbaColumns());

        getVBAInfos(ctx, list);

        QCOMPARE(written(ctx), QStringList{line});
        QCOMPARE(list.rows(), 0);
        QCOMPARE(ctx.steps, 0);
        QCOMPARE(callsContaining(engine, "AddFromGuid"), 0);
    }

    void lostEngineIsNotTakenForAnUnreadableProject() {
        MemoryEngine engine = engineWith({}, {reference(kVbeGuid)},
                                         {QJsonObject{{"member", "VBProject"}, {"lost", true}}});
        RecordingContext ctx(engine.application());
        ReportList list(vbaColumns());
        QVERIFY_THROWS_EXCEPTION(excel::EngineLostError, getVBAInfos(ctx, list));
        QVERIFY(written(ctx).isEmpty());
    }

    // Failures after the project is read end the report; what was written stays.
    void laterFailuresEndTheReport_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("failingCall");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("line count of the second procedure")
            << "CodeModule.ProcCountLines" << 2 << QStringList{"A|Sub|Modul1|1|2", "B||||"};
        QTest::newRow("declaration line") << "CodeModule.Lines" << 1 << QStringList{"A||||"};
        QTest::newRow("second procedure's name")
            << "CodeModule.ProcOfLine" << 2 << QStringList{"A|Sub|Modul1|1|2", "||||"};
    }
    void laterFailuresEndTheReport() {
        QFETCH(QString, member);
        QFETCH(int, failingCall);
        QFETCH(QStringList, expected);
        QJsonObject component = module("Modul1", "Sub A()\r\nEnd Sub\r\nSub B()\r\nEnd Sub");
        component["fail"] = QJsonArray{QJsonObject{{"member", member},
                                                   {"calls", QJsonArray{failingCall}},
                                                   {"message", "Fehler im Modul"}}};
        MemoryEngine engine = engineWith({component, module("Modul2", "Sub C()\r\nEnd Sub")});
        RecordingContext ctx(engine.application());
        ReportList list(vbaColumns());

        try {
            getVBAInfos(ctx, list);
            QFAIL("the failure did not reach the caller");
        } catch (const excel::AutomationError& e) {
            QCOMPARE(e.message(), QStringLiteral("Fehler im Modul"));
        }
        QCOMPARE(rowsOf(list), expected);
        QCOMPARE(ctx.steps, expected.size());
    }

    void sortKeys_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("sortedNames");
        QTest::newRow("nach Name") << 0 << "summe" << QStringList{"alpha", "Beta", "summe"};
        QTest::newRow("nach Typ + Name")
            << 1 << "Function - summe" << QStringList{"summe", "alpha", "Beta"};
        QTest::newRow("nach Modul + Name")
            << 2 << "Modul1 - summe" << QStringList{"summe", "Beta", "alpha"};
    }
    void sortKeys() {
        QFETCH(int, order);
        QFETCH(QString, key);
        QFETCH(QStringList, sortedNames);
        ReportList list(vbaColumns());
        list.appendRow({"Beta", "Sub", "Modul2", "1", "2"});
        list.appendRow({"summe", "Function", "Modul1", "3", "4"});
        list.appendRow({"alpha", "Sub", "Modul3", "7", "2"});
        const ReportList::SortKey sortKey = vbaSortKey(order);
        QCOMPARE(sortKey.text(list, 1), key);
        list.sort(sortKey);
        QStringList names;
        for (int row = 0; row < list.rows(); ++row)
            names << list.text(row, VBACol::Name);
        QCOMPARE(names, sortedNames);
    }
};

QTEST_GUILESS_MAIN(TestVBAInfos)
#include "tst_vbainfos.moc"
