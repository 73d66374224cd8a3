#include "CodeModuleText.h"

#include <QtTest>

using vba::CodeModuleError;
using vba::CodeModuleText;
using vba::ProcKind;

namespace {

const char* kTwoProcedures = "Option Explicit\r\n"
                             "Dim zaehler As Long\r\n"
                             "\r\n"
                             "' Addiert zwei Zahlen\r\n"
                             "Public Function Add(a, b)\r\n"
                             "    Add = a + b\r\n"
                             "End Function\r\n"
                             "\r\n"
                             "Private Sub Hallo()\r\n"
                             "End Sub\r\n"
                             "\r\n";

ProcKind kindOf(int k) {
    return static_cast<ProcKind>(k);
}

} // namespace

class TestCodeModuleText : public QObject {
    Q_OBJECT

private slots:
    // procedures: "name:kind:start:body:count", in module order.
    void structure_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("declarationLines");
        QTest::addColumn<QStringList>("procedures");

        QTest::newRow("comment and blank above a header belong to it")
            << kTwoProcedures << 11 << 2 << QStringList{"Add:0:3:5:5", "Hallo:0:8:9:4"};
        QTest::newRow("property kinds share a name")
            << "Private m As Long\n"
               "Property Get Wert() As Long\n"
               "    Wert = m\n"
               "End Property\n"
               "Property Let Wert(v As Long)\n"
               "    m = v\n"
               "End Property\n"
               "Public Property Set Ziel(o As Object)\n"
               "End Property"
            << 9 << 1 << QStringList{"Wert:3:2:2:3", "Wert:1:5:5:3", "Ziel:2:8:8:2"};
        QTest::newRow("continued header and end; Declare is a declaration")
            << "Option Explicit\n"
               "Private Declare Function GetTickCount Lib \"kernel32\" () As Long\n"
               "Public Function Lang( _\n"
               "    ByVal a As Long) As Long\n"
               "End _\n"
               "    Function\n"
               "Sub Danach()\n"
               "End Sub\n"
            << 8 << 2 << QStringList{"Lang:0:3:3:4", "Danach:0:7:7:2"};
        QTest::newRow("continued declaration") << "Public Const Text As String = \"a\" & _\n"
                                                  "    \"b\"\n"
                                                  "Sub A()\n"
                                                  "End Sub"
                                               << 4 << 2 << QStringList{"A:0:3:3:2"};
        QTest::newRow("declarations only")
            << "Option Explicit\n' nur Deklarationen\nPublic Const X = 1\n\n"
            << 4 << 4 << QStringList{};
        QTest::newRow("comment at the top belongs to the first procedure")
            << "' Kopf\n\nSub A()\nEnd Sub" << 4 << 0 << QStringList{"A:0:1:3:4"};
        QTest::newRow("compilation constant above a procedure")
            << "Option Explicit\n#Const TESTEN = 1\nSub A()\nEnd Sub" << 4 << 1
            << QStringList{"A:0:2:3:3"};
        QTest::newRow("prefixes and letter case")
            << "public static sub Eins()\nend sub\nFriend Function Zwei$()\nEND FUNCTION\n"
               "Private Static Property Get Drei()\nEnd Property"
            << 6 << 0 << QStringList{"Eins:0:1:1:2", "Zwei:0:3:3:2", "Drei:3:5:5:2"};
        QTest::newRow("words that only look like headers")
            << "Dim Subtotal As Long\nRem Sub Falsch()\n' Function Falsch()\n"
               "Private Declare PtrSafe Sub Sleep Lib \"kernel32\" (ByVal ms As Long)\n"
               "Sub Echt()\n    Subtotal = 1\n    Exit Sub\nEnd Sub"
            << 8 << 4 << QStringList{"Echt:0:5:5:4"};
        QTest::newRow("end comment and trailing lines go to the last procedure")
            << "Sub A()\nEnd Sub ' fertig\n' Nachtrag\n\n"
            << 4 << 0 << QStringList{"A:0:1:1:4"};
        QTest::newRow("missing end runs to the module end")
            << "Sub A()\n    x = 1\nSub B()\n    y = 2" << 4 << 0 << QStringList{"A:0:1:1:4"};
        QTest::newRow("lone CR and LF line breaks") << "Option Explicit\rSub A()\nEnd Sub\r\n"
                                                    << 3 << 1 << QStringList{"A:0:2:2:2"};
        QTest::newRow("empty module") << "" << 0 << 0 << QStringList{};
        QTest::newRow("one-line procedures end on their own line")
            << "Sub A(): End Sub\nFunction B(): B = 1: End Function\nSub C()\nEnd Sub" << 4 << 0
            << QStringList{"A:0:1:1:1", "B:0:2:2:1", "C:0:3:3:2"};
        QTest::newRow("colons in strings, comments and labels end nothing")
            << "Sub A()\n    MsgBox \"x: End Sub\"\n    x = 1 ' y: End Sub\n    Rem z: End Sub\n"
               "Weiter:\nEnd Sub\nSub B()\nEnd Sub"
            << 8 << 0 << QStringList{"A:0:1:1:6", "B:0:7:7:2"};
        QTest::newRow("a header after a colon opens nothing")
            << "x = 1: Sub Falsch()\nSub A(): End Sub: Sub B()\nEnd Sub" << 3 << 1
            << QStringList{"A:0:2:2:2"};
    }
    void structure() {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(int, declarationLines);
        QFETCH(QStringList, procedures);
        const CodeModuleText module(text);
        QCOMPARE(module.countOfLines(), lines);
        QCOMPARE(module.countOfDeclarationLines(), declarationLines);
        for (int line = 1; line <= declarationLines; ++line)
            QVERIFY_THROWS_EXCEPTION(CodeModuleError, module.procOfLine(line, nullptr));
        for (const QString& entry : procedures) {
            const QStringList p = entry.split(QLatin1Char(':'));
            const QString name = p[0];
            const ProcKind kind = kindOf(p[1].toInt());
            const int start = p[2].toInt();
            const int count = p[4].toInt();
            QCOMPARE(module.procStartLine(name, kind), start);
            QCOMPARE(module.procBodyLine(name, kind), p[3].toInt());
            QCOMPARE(module.procCountLines(name, kind), count);
            for (int line = start; line < start + count; ++line) {
                ProcKind found = ProcKind::Proc;
                QCOMPARE(module.procOfLine(line, &found), name);
                QCOMPARE(found, kind);
            }
        }
    }

    void refusals() {
        const CodeModuleText module(QString::fromLatin1(kTwoProcedures));
        QVERIFY_THROWS_EXCEPTION(CodeModuleError, module.procOfLine(0, nullptr));
        QVERIFY_THROWS_EXCEPTION(CodeModuleError, module.procOfLine(12, nullptr));
        QVERIFY_THROWS_EXCEPTION(CodeModuleError, module.procStartLine("Fehlt", ProcKind::Proc));
        QVERIFY_THROWS_EXCEPTION(CodeModuleError, module.procCountLines("Add", ProcKind::Get));
        QVERIFY_THROWS_EXCEPTION(CodeModuleError, module.procBodyLine("", ProcKind::Proc));
        try {
            module.procStartLine("Fehlt", ProcKind::Proc);
        } catch (const CodeModuleError& e) {
            QCOMPARE(e.message(), QStringLiteral("Sub oder Function nicht definiert"));
        }
        QCOMPARE(module.procStartLine("hallo", ProcKind::Proc), 8);
    }

    void lines_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one line") << 5 << 1 << "Public Function Add(a, b)";
        QTest::newRow("several joined with CR LF")
            << 5 << 3 << "Public Function Add(a, b)\r\n    Add = a + b\r\nEnd Function";
        QTest::newRow("count past the end stops at the end") << 10 << 5 << "End Sub\r\n";
        QTest::newRow("no lines") << 1 << 0 << "";
    }
    void lines() {
        QFETCH(int, start);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QCOMPARE(CodeModuleText(QString::fromLatin1(kTwoProcedures)).lines(start, count), expected);
    }

    void linesRefused_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::newRow("line 0") << 0 << 1;
        QTest::newRow("past the end") << 12 << 1;
        QTest::newRow("negative count") << 1 << -1;
    }
    void linesRefused() {
        QFETCH(int, start);
        QFETCH(int, count);
        const CodeModuleText module(QString::fromLatin1(kTwoProcedures));
        QVERIFY_THROWS_EXCEPTION(CodeModuleError, module.lines(start, count));
    }

    void editorText_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("expected");
        QTest::newRow("module attributes and a procedure attribute")
            << "Attribute VB_Name = \"Modul1\"\r\nOption Explicit\r\nSub A()\r\n"
               "Attribute A.VB_Description = \"Hilfe\"\r\n    x = 1\r\nEnd Sub\r\n"
            << "Option Explicit\r\nSub A()\r\n    x = 1\r\nEnd Sub";
        QTest::newRow("any letter case") << "attribute VB_Name = \"M\"\nSub A()\nEnd Sub"
                                         << "Sub A()\r\nEnd Sub";
        QTest::newRow("words that only begin like it stay")
            << "Dim AttributeListe\r\n    Attribute = 1\r\n"
            << "Dim AttributeListe\r\n    Attribute = 1";
        QTest::newRow("a continued line is never hidden") << "x = \"a\" & _\nAttribute y"
                                                          << "x = \"a\" & _\r\nAttribute y";
        QTest::newRow("blank lines stay") << "Attribute VB_Name = \"M\"\n\n\nSub A()\nEnd Sub\n"
                                          << "\r\n\r\nSub A()\r\nEnd Sub";
        QTest::newRow("empty") << ""
                               << "";
    }
    void editorText() {
        QFETCH(QString, raw);
        QFETCH(QString, expected);
        QCOMPARE(vba::editorText(raw), expected);
    }

    void editorTextKeepsLineNumbersOfTheEditor() {
        const CodeModuleText module(
            vba::editorText("Attribute VB_Name = \"Modul1\"\r\nOption Explicit\r\n\r\nSub A()\r\n"
                            "Attribute A.VB_UserMemId = 0\r\nEnd Sub\r\n"));
        QCOMPARE(module.countOfLines(), 4);
        QCOMPARE(module.countOfDeclarationLines(), 1);
        QCOMPARE(module.procBodyLine("A", ProcKind::Proc), 3);
        QCOMPARE(module.procCountLines("A", ProcKind::Proc), 3);
    }
};

QTEST_GUILESS_MAIN(TestCodeModuleText)
#include "tst_codemoduletext.moc"
