// Workbooks written by real programs: Spreadsheet::WriteExcel (Perl) and LibreOffice.
#include "XlsFacts.h"
#include "XlsFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace xlsfile;

namespace {

const char* writeExcelScript = R"(
use strict; use warnings;
use Spreadsheet::WriteExcel;
my $wb = Spreadsheet::WriteExcel->new($ARGV[0]) or die "cannot write";
my $daten = $wb->add_worksheet('Daten');
my $versteckt = $wb->add_worksheet('Versteckt');
$versteckt->hide();
$daten->write('A1', [[1, 2, 3], [4, 5, 6]]);
$daten->write_formula('C1', '=1/0');
$daten->write_formula('C2', '=LOG(-1)');
$daten->print_area('A1:B3');
$wb->define_name('Umsatz', '=Daten!$B$1:$B$3');
$wb->define_name('Daten!Lokal', '=Daten!$A$1');
my $chart = $wb->add_chart(type => 'column', name => 'Diagramm1');
$chart->add_series(categories => '=Daten!$A$1:$A$3', values => '=Daten!$B$1:$B$3');
$wb->close();
)";

QString describeSheets(const XlsFacts& facts) {
    static const char* kinds[] = {"Worksheet", "Chart", "Dialog", "Macro", "VBModule"};
    QStringList parts;
    for (const SheetFact& sheet : facts.sheets)
        parts << QStringLiteral("%1 %2 %3")
                     .arg(sheet.name, QLatin1String(kinds[int(sheet.kind)]))
                     .arg(sheet.visibility);
    return parts.join(QStringLiteral(" | "));
}

QString describeNames(const XlsFacts& facts) {
    QStringList parts;
    for (const NameFact& name : facts.names)
        parts << QStringLiteral("%1 %2 %3%4")
                     .arg(name.name)
                     .arg(name.sheetScope)
                     .arg(name.macroType)
                     .arg(name.builtin ? QStringLiteral(" builtin") : QString());
    parts.sort();
    return parts.join(QStringLiteral(" | "));
}

// A workbook with a VBA project, made with the test builders.
QByteArray vbaWorkbook() {
    fixture::Workbook workbook;
    workbook.globals = fixture::record(0x00D3, {}) + // OBPROJ: the workbook has a VBA project
                       fixture::codeName(QStringLiteral("DieseArbeitsmappe"));
    workbook.sheets = {{QStringLiteral("Tabelle1"), 0, 0,
                        fixture::wsBool(false) + fixture::codeName(QStringLiteral("Tabelle1"))}};
    const QByteArray references = fixture::referenceRegistered(
        QStringLiteral("stdole"), "*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#C:\\Windows\\"
                                  "System32\\stdole2.tlb#OLE Automation");
    const QList<fixture::Module> modules = {
        {QStringLiteral("Modul1"), QStringLiteral("Module=Modul1"), true,
         "Attribute VB_Name = \"Modul1\"\r\nOption Explicit\r\n\r\nPublic Sub Hallo()\r\n    "
         "MsgBox \"Gr\xfc\xdf\x65\"\r\nEnd Sub\r\n"},
        {QStringLiteral("DieseArbeitsmappe"),
         QStringLiteral("Document=DieseArbeitsmappe/&H00000000"), false,
         "Attribute VB_Name = \"DieseArbeitsmappe\"\r\n"},
        {QStringLiteral("Tabelle1"), QStringLiteral("Document=Tabelle1/&H00000000"), false,
         "Attribute VB_Name = \"Tabelle1\"\r\n"},
    };
    return fixture::xlsFile(workbook, fixture::vbaProject(references, modules));
}

bool run(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

class TestXlsFactsWriters : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_writeExcelFile;

    // Saves `path` again as "MS Excel 97" with a private LibreOffice profile; the copy's path.
    QString convertWithLibreOffice(const QString& path) {
        const QString out = m_dir.filePath(QStringLiteral("lo"));
        const QString profile =
            QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("profile"))).toString();
        if (!run(QStringLiteral("soffice"),
                 {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                  QStringLiteral("-env:UserInstallation=") + profile,
                  QStringLiteral("--convert-to"), QStringLiteral("xls:MS Excel 97"),
                  QStringLiteral("--outdir"), out, path},
                 180000))
            return QString();
        return out + u'/' + QFileInfo(path).fileName();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_writeExcelFile = m_dir.filePath(QStringLiteral("Perl.xls"));
        QVERIFY2(
            run(QStringLiteral("perl"),
                {QStringLiteral("-e"), QString::fromLatin1(writeExcelScript), m_writeExcelFile},
                60000),
            "Spreadsheet::WriteExcel is missing (scripts/install-deps.sh installs it)");
    }

    void writeExcel() {
        const XlsFacts facts = readXlsFactsFromFile(m_writeExcelFile);
        QCOMPARE(facts.biffVersion, 8);
        QCOMPARE(describeSheets(facts),
                 QStringLiteral("Daten Worksheet 0 | Versteckt Worksheet 1 | Diagramm1 Chart 0"));
        QCOMPARE(describeNames(facts),
                 QStringLiteral("Lokal 1 -4142 | Print_Area 1 -4142 builtin | "
                                "Umsatz 0 -4142"));
        QVERIFY(facts.sheets[0].cells.isEmpty()); // WriteExcel caches 0 for every formula
        QVERIFY(!facts.hasVbaProject);
    }

    // LibreOffice writes the VBA project anew, with its own compressor and dir stream.
    void libreOfficeVbaProject() {
        QFile file(m_dir.filePath(QStringLiteral("Makros.xls")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(vbaWorkbook());
        file.close();
        const XlsFacts facts = readXlsFactsFromFile(convertWithLibreOffice(file.fileName()));
        QVERIFY(facts.hasVbaProject);
        QCOMPARE(facts.vbaProblem, QString());
        QCOMPARE(facts.workbookCodeName, QStringLiteral("DieseArbeitsmappe"));
        QVERIFY(!facts.references.isEmpty());
        QCOMPARE(facts.references[0].guid,
                 QStringLiteral("{00020430-0000-0000-C000-000000000046}"));
        QCOMPARE(facts.references[0].major, 2);
        QCOMPARE(facts.modules.size(), 3);
        QCOMPARE(facts.modules[0].name, QStringLiteral("Modul1"));
        QCOMPARE(facts.modules[0].type, 1);
        QVERIFY(facts.modules[0].source.startsWith(
            QStringLiteral("Attribute VB_Name = \"Modul1\"\r\nOption Explicit\r\n\r\nPublic Sub "
                           "Hallo()\r\n    MsgBox \"Grüße\"\r\nEnd Sub\r\n")));
        QCOMPARE(facts.modules[1].type, 100);
        QCOMPARE(facts.modules[2].type, 100);
    }

    // LibreOffice writes its own kind of .xls: the engine reads facts from such files too.
    void libreOfficeRoundTrip() {
        const XlsFacts facts = readXlsFactsFromFile(convertWithLibreOffice(m_writeExcelFile));
        QCOMPARE(facts.sheets.size(), 3);
        QCOMPARE(facts.sheets[0].name, QStringLiteral("Daten"));
        QCOMPARE(facts.sheets[1].visibility, 1);
        QVERIFY(describeNames(facts).contains(QStringLiteral("Print_Area 1 -4142 builtin")));
        // LibreOffice recalculates and stores its own result: =1/0 is #DIV/0! as in Excel.
        QCOMPARE(facts.sheets[0].cells.size(), 2);
        const CellFact& divided = facts.sheets[0].cells[0];
        QCOMPARE(divided.row, 1);
        QCOMPARE(divided.column, 3);
        QCOMPARE(divided.kind, CellFact::CachedFormulaError);
        QCOMPARE(divided.value, 2007);
    }
};

QTEST_GUILESS_MAIN(TestXlsFactsWriters)
#include "tst_xlsfacts_writers.moc"
