// Workbooks written by real programs: Spreadsheet::WriteExcel (Perl) and LibreOffice.
#include "XlsFacts.h"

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

    // LibreOffice writes its own kind of .xls: the engine reads facts from such files too.
    void libreOfficeRoundTrip() {
        const QString out = m_dir.filePath(QStringLiteral("lo"));
        const QString profile =
            QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("profile"))).toString();
        QVERIFY(run(QStringLiteral("soffice"),
                    {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                     QStringLiteral("-env:UserInstallation=") + profile,
                     QStringLiteral("--convert-to"), QStringLiteral("xls:MS Excel 97"),
                     QStringLiteral("--outdir"), out, m_writeExcelFile},
                    180000));
        const XlsFacts facts = readXlsFactsFromFile(out + QStringLiteral("/Perl.xls"));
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
