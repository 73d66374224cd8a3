// The inventory as an Excel workbook: the sheets by the lists' tabs and "Protokoll", texts as
// they are (also one beginning with "="), the bold header row frozen, the autofilter over the
// rows, column widths, the leading "Datei" column for several workbooks, and never over an
// inspected workbook. The package is read back with Python's zipfile.
#include "InventoryExport.h"
#include "ReportLists.h"
#include "XlsxExport.h"

#include <QProcess>
#include <QtTest>

namespace {

// A part of the package, as text.
QString part(const QString& xlsx, const QString& name) {
    QProcess python;
    python.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, zipfile; "
                        "sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))"),
         xlsx, name});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return QStringLiteral("<no part %1>").arg(name);
    return QString::fromUtf8(python.readAllStandardOutput());
}

} // namespace

class TestXlsxExport : public QObject {
    Q_OBJECT

private slots:
    void oneWorkbook() {
        ReportLists lists;
        lists[ListId::Formeln].appendRow({"Daten", "$C$2", "=B2*(1+Steuersatz)", ""});
        lists[ListId::Formeln].appendRow({"Daten", "$B$7", "=B6/0", "#DIV/0!"});
        const Inventory inventory{"/mappen/Beispiel.xls",
                                  "",
                                  {"Allgemeine Informationen:", "", "Größe – „Übersicht“ <&>"},
                                  lists};
        QTemporaryDir dir;
        const QString path = dir.filePath("Inventar.xlsx");
        QString failure;
        QVERIFY2(writeXlsxFile(inventory, path, {}, &failure), qPrintable(failure));

        const QString book = part(path, "xl/workbook.xml");
        qsizetype at = 0;
        for (const char* sheet : {"Namen", "VBA-Makros", "Controls", "Sharpes", "Charts", "Formeln",
                                  "Validation", "Protokoll"}) {
            const qsizetype next = book.indexOf(QStringLiteral("name=\"%1\"").arg(sheet), at);
            QVERIFY2(next > at, sheet);
            at = next;
        }
        // Sheet 6 is "Formeln": header and two rows, the formulas as texts.
        const QString formulas = part(path, "xl/worksheets/sheet6.xml");
        QVERIFY2(formulas.contains("<t>Sheet-Name</t>"), qPrintable(formulas));
        QVERIFY(formulas.contains("<t>=B2*(1+Steuersatz)</t>"));
        QVERIFY(formulas.contains("<t>#DIV/0!</t>"));
        QVERIFY(!formulas.contains("<f>"));
        QVERIFY(formulas.contains("state=\"frozen\""));
        QVERIFY(formulas.contains("<autoFilter ref=\"A1:D3\"/>"));
        QVERIFY(formulas.contains("<col min=\"3\" max=\"3\" width=\"19."));
        // The header's cells carry the bold style.
        QVERIFY(formulas.contains("<c r=\"A1\" s=\"1\" t=\"inlineStr\">"));
        QVERIFY(part(path, "xl/styles.xml").contains("<b/>"));
        const QString protocol = part(path, "xl/worksheets/sheet8.xml");
        QVERIFY(protocol.contains("<t>Größe – „Übersicht“ &lt;&amp;&gt;</t>"));
        QVERIFY(protocol.contains("<autoFilter ref=\"A1:A4\"/>"));
    }

    // Several workbooks share the sheets; a failed one says why in "Protokoll".
    void severalWorkbooks() {
        ReportLists first;
        first[ListId::Namen].appendRow({"Umsatz", "Range", "3", "Daten", "$B$2:$B$4"});
        ReportLists second;
        second[ListId::Namen].appendRow({"Satz", "Range", "1", "Parameter", "$B$1"});
        QTemporaryDir dir;
        const QString path = dir.filePath("Alle.xlsx");
        XlsxInventoryWriter writer(true);
        writer.add({"a.xls", "", {"Zeile a"}, first});
        writer.add({"b.xls", "Die Datei ist beschädigt.", {}, second});
        QString failure;
        QVERIFY2(writer.finish(path, {}, &failure), qPrintable(failure));
        const QString names = part(path, "xl/worksheets/sheet1.xml");
        QVERIFY(names.contains("<c r=\"A1\" s=\"1\" t=\"inlineStr\"><is><t>Datei</t>"));
        QVERIFY(names.contains("<c r=\"A2\" t=\"inlineStr\"><is><t>a.xls</t>"));
        QVERIFY(names.contains("<c r=\"B3\" t=\"inlineStr\"><is><t>Satz</t>"));
        QVERIFY(names.contains("<autoFilter ref=\"A1:F3\"/>"));
        const QString protocol = part(path, "xl/worksheets/sheet8.xml");
        QVERIFY(protocol.contains("<t>Fehler: Die Datei ist beschädigt.</t>"));
    }

    void neverOverAnInspectedWorkbook() {
        QTemporaryDir dir;
        const QString book = dir.filePath("Mappe.xlsx");
        QFile file(book);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Arbeitsmappe");
        file.close();
        ReportLists lists;
        QString failure;
        QVERIFY(!writeXlsxFile({book, "", {}, lists}, book, {book}, &failure));
        QVERIFY(failure.contains("nicht überschrieben"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("Arbeitsmappe"));
    }
};

QTEST_MAIN(TestXlsxExport)
#include "tst_xlsxexport.moc"
