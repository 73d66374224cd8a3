// The quick facts of a file's bytes, without the engine: its format by content (mislabelled
// files too), the counts a pass over records or tags gives, document properties as other
// writers (libgsf, libxlsxwriter) store them, encryption; damage is told, never thrown.
#include "BiffCounts.h"
#include "ByteReader.h"
#include "FormulaCounts.h"
#include "PropertySets.h"
#include "QuickFacts.h"
#include "XlsFixture.h"

#include <gsf/gsf-doc-meta-data.h>
#include <gsf/gsf-meta-names.h>
#include <gsf/gsf-msole-utils.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-timestamp.h>
#include <gsf/gsf-utils.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>
#include <xlsxwriter.h>
#include <zip.h>

using namespace xlsfile;

Q_DECLARE_METATYPE(xlsfile::FileFormat)
Q_DECLARE_METATYPE(xlsfile::Encryption)

namespace {

// With XLSFILE_SEED_DIR set (to fuzz-seeds/), every fixture is also written there as a seed of
// the fuzz target named target.
QByteArray seed(const QString& name, const QByteArray& bytes,
                const QString& target = QStringLiteral("fuzz_quickfacts")) {
    const QString root = qEnvironmentVariable("XLSFILE_SEED_DIR");
    if (!root.isEmpty()) {
        QDir(root).mkpath(target);
        QString fileName = name;
        fileName.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")),
                         QStringLiteral("_"));
        QFile file(QDir(root).filePath(target + u'/' + fileName));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    return bytes;
}

QByteArray u16(quint16 value) {
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray u32(quint32 value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

struct Part {
    QString name;
    QByteArray data;
};

// A zip package written by libzip; a seed of fuzz_quickpackage too.
QByteArray package(const QList<Part>& parts) {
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
    QString name;
    for (const Part& part : parts)
        name += part.name.section(u'/', -1).left(12) + u'-';
    return seed(name, file.readAll(), QStringLiteral("fuzz_quickpackage"));
}

const QByteArray kRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

QByteArray relationships(const QList<std::pair<QByteArray, QByteArray>>& typesAndTargets) {
    QByteArray xml = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas."
                     "openxmlformats.org/package/2006/relationships\">";
    int id = 0;
    for (const auto& [type, target] : typesAndTargets)
        xml += "<Relationship Id=\"rId" + QByteArray::number(++id) + "\" Type=\"" +
               (type.startsWith("http") ? type : kRelationships + type) + "\" Target=\"" + target +
               "\"/>";
    return xml + "</Relationships>";
}

QByteArray rootRelationships(const QByteArray& workbook = "xl/workbook.xml") {
    return relationships({{"officeDocument", workbook}});
}

// A sheet part with these cells' XML.
QByteArray sheetXml(const QByteArray& cells) {
    return "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/"
           "spreadsheetml/2006/main\"><sheetData><row r=\"1\">" +
           cells + "</row></sheetData></worksheet>";
}

// An .xlsx written by libxlsxwriter: two worksheets and a chart sheet, formulas (one an array
// formula over three cells), and its document properties.
QByteArray libxlsxwriterWorkbook(const QString& folder) {
    const QByteArray path = QDir(folder).filePath(QStringLiteral("lxw.xlsx")).toLocal8Bit();
    lxw_workbook* workbook = workbook_new(path.constData());
    lxw_worksheet* data = workbook_add_worksheet(workbook, "Daten");
    worksheet_write_number(data, 0, 0, 1, nullptr);
    worksheet_write_formula(data, 1, 0, "=A1*2", nullptr);
    worksheet_write_formula(data, 2, 0, "=SUM(A1:A2)", nullptr);
    worksheet_write_array_formula(data, 0, 1, 2, 1, "{=A1:A3*2}", nullptr);
    lxw_worksheet* more = workbook_add_worksheet(workbook, "Mehr");
    worksheet_write_formula(more, 0, 0, "=Daten!A1", nullptr);
    lxw_chartsheet* chartsheet = workbook_add_chartsheet(workbook, "Diagramm");
    lxw_chart* chart = workbook_add_chart(workbook, LXW_CHART_COLUMN);
    chart_add_series(chart, nullptr, "=Daten!$A$1:$A$3");
    chartsheet_set_chart(chartsheet, chart);
    lxw_doc_properties properties{};
    QByteArray title = "Quartalszahlen";
    QByteArray author = "Jürgen Müller";
    QByteArray company = "Muster & Söhne GmbH";
    properties.title = title.data();
    properties.author = author.data();
    properties.company = company.data();
    properties.created = 1554107400; // 2019-04-01 08:30:00 UTC
    workbook_set_properties(workbook, &properties);
    workbook_close(workbook);
    QFile file(QString::fromLocal8Bit(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A property set stream written by libgsf from these names and values.
QByteArray gsfPropertySet(const QList<std::pair<const char*, QString>>& texts, guint64 created,
                          bool documentSummary) {
    gsf_init();
    GsfDocMetaData* meta = gsf_doc_meta_data_new();
    for (const auto& [name, text] : texts) {
        GValue* value = g_new0(GValue, 1);
        g_value_init(value, G_TYPE_STRING);
        g_value_set_string(value, text.toUtf8().constData());
        gsf_doc_meta_data_insert(meta, g_strdup(name), value);
    }
    if (created != 0) {
        GsfTimestamp* stamp = gsf_timestamp_new();
        gsf_timestamp_set_time(stamp, created);
        GValue* value = g_new0(GValue, 1);
        g_value_init(value, GSF_TIMESTAMP_TYPE);
        gsf_timestamp_to_value(stamp, value);
        gsf_doc_meta_data_insert(meta, g_strdup(GSF_META_NAME_DATE_CREATED), value);
        gsf_timestamp_free(stamp);
    }
    GsfOutput* out = gsf_output_memory_new();
    gsf_doc_meta_data_write_to_msole(meta, out, documentSummary);
    gsf_output_close(out);
    const QByteArray bytes(
        reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(out))),
        qsizetype(gsf_output_size(out)));
    g_object_unref(out);
    g_object_unref(meta);
    return bytes;
}

// A property set written by hand: one set of the summary kind, the properties as given (id,
// type, value bytes after the type).
QByteArray handPropertySet(const QList<std::tuple<quint32, quint16, QByteArray>>& properties) {
    QByteArray values;
    QByteArray table;
    const quint32 tableSize = 8 + 8 * quint32(properties.size());
    for (const auto& [id, type, value] : properties) {
        table += u32(id) + u32(tableSize + quint32(values.size()));
        QByteArray padded = u16(type) + u16(0) + value;
        while (padded.size() % 4)
            padded += '\0';
        values += padded;
    }
    const QByteArray set =
        u32(tableSize + quint32(values.size())) + u32(quint32(properties.size())) + table + values;
    return u16(0xFFFE) + u16(0) + u32(0x00020006) + QByteArray(16, '\0') + u32(1) +
           QByteArray::fromHex("e0859ff2f94f6810ab9108002b27b3d9") + u32(48) + set;
}

QByteArray utf16Bytes(const QString& text) {
    QByteArray bytes;
    for (const QChar c : text)
        bytes += u16(c.unicode());
    return bytes;
}

fixture::Sheet sheet(const QString& name, quint8 type, const QByteArray& body = {}) {
    fixture::Sheet result;
    result.name = name;
    result.type = type;
    result.body = body;
    return result;
}

QByteArray supBook(quint16 sheets, quint16 characters, const QByteArray& rest = {}) {
    return fixture::record(0x01AE, u16(sheets) + u16(characters) + rest);
}

// A BIFF8 workbook: a worksheet with three formulas and an embedded chart substream, an Excel 4
// macro sheet with one, a chart sheet; links to two other workbooks beside the self reference
// and the add-in functions.
fixture::Workbook linkedWorkbook(const QByteArray& globalsBefore = {}) {
    fixture::Workbook workbook;
    workbook.globals = globalsBefore;
    const QByteArray chart = fixture::bof(0x0020) + fixture::number(1, 1, 2) + fixture::eof();
    workbook.sheets = {sheet(QStringLiteral("Daten"), 0,
                             fixture::number(1, 1, 1) + fixture::formulaWithNumber(2, 1, 2) +
                                 chart + fixture::formulaWithNumber(3, 1, 3) +
                                 fixture::formulaWithError(4, 1, 0x07)),
                       sheet(QStringLiteral("Makro1"), 1, fixture::formulaWithBoolean(1, 1, true)),
                       sheet(QStringLiteral("Diagramm1"), 2)};
    workbook.names = supBook(2, 0x0401) + supBook(1, 10, "\0C:\\a.xls"_qba) +
                     supBook(1, 10, "\0C:\\b.xls"_qba) + supBook(0, 0x3A01);
    return workbook;
}

} // namespace

class TestQuickFacts : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    // The format comes from the bytes, whatever the name: the workbook formats, what is often
    // saved as .xls (HTML, Excel 2003 XML, SYLK, CSV, Excel 4), and others.
    void formatsByContent_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<FileFormat>("format");
        QTest::addColumn<Encryption>("encryption");
        const auto row = [](const char* name, const QByteArray& bytes, FileFormat format,
                            Encryption encryption = Encryption::None) {
            QTest::newRow(name) << seed(QString::fromLatin1(name), bytes) << format << encryption;
        };
        fixture::Workbook biff5;
        biff5.biffVersion = 5;
        biff5.sheets = {sheet(QStringLiteral("Tabelle1"), 0)};
        fixture::Workbook plain;
        plain.sheets = {sheet(QStringLiteral("Tabelle1"), 0)};
        row("xls", fixture::xlsFile(plain), FileFormat::Xls);
        row("excel 5 in Book",
            fixture::compoundFile({{QStringLiteral("Book"), fixture::workbookStream(biff5)}}),
            FileFormat::Xls5);
        row("excel 4", u16(0x0409) + u16(6) + u16(0) + u16(0x0010) + u16(0) + u16(0x000A) + u16(0),
            FileFormat::XlsOld);
        row("excel html export",
            "\xEF\xBB\xBF  \r\n<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
            "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><body><table><tr><td>1</td>"
            "</tr></table></body></html>",
            FileFormat::Html);
        row("html table only", "<table border=1><tr><td>Umsatz</td></tr></table>",
            FileFormat::Html);
        row("excel 2003 xml",
            "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n<Workbook "
            "xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"></Workbook>",
            FileFormat::XmlSpreadsheet);
        row("other xml", "<?xml version=\"1.0\"?><daten/>", FileFormat::Xml);
        row("sylk", "ID;PWXL;N;E\r\nC;Y1;X1;K1\r\nE\r\n", FileFormat::Sylk);
        row("csv", "Name;Betrag;Datum\r\nMeier;12,50;01.02.2020\r\nSchulz;3;02.02.2020\r\n",
            FileFormat::Csv);
        row("csv in utf-16", "\xFF\xFE"_qba + utf16Bytes(QStringLiteral("a\tb\r\n1\t2\r\n")),
            FileFormat::Csv);
        row("text", "Bitte nicht löschen!\n", FileFormat::Text);
        row("pdf", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", FileFormat::Pdf);
        row("empty", QByteArray(), FileFormat::Empty);
        row("binary", QByteArray::fromHex("00ff13370001020304"), FileFormat::Unknown);
        row("word", fixture::compoundFile({{QStringLiteral("WordDocument"), QByteArray(600, 'w')}}),
            FileFormat::Doc);
        row("encrypted xlsx",
            fixture::compoundFile({{QStringLiteral("EncryptionInfo"),
                                    u16(4) + u16(2) + u32(0x24) + QByteArray(40, '\0')},
                                   {QStringLiteral("EncryptedPackage"), QByteArray(600, 'x')}}),
            FileFormat::EncryptedOoxml, Encryption::Password);
        row("agile, certificate only",
            fixture::compoundFile(
                {{QStringLiteral("EncryptionInfo"),
                  u16(4) + u16(4) + u32(0x40) +
                      "<encryption><keyEncryptors><keyEncryptor uri=\"http://schemas.microsoft."
                      "com/office/2006/keyEncryptor/certificate\"/></keyEncryptors></encryption>"},
                 {QStringLiteral("EncryptedPackage"), QByteArray(600, 'x')}}),
            FileFormat::EncryptedOoxml, Encryption::WithoutPassword);
        row("rights managed",
            fixture::compoundFile(
                {{QStringLiteral("\006DataSpaces/DataSpaceInfo/DRMEncryptedDataSpace"),
                  QByteArray(64, 'd')},
                 {QStringLiteral("EncryptedPackage"), QByteArray(600, 'x')}}),
            FileFormat::EncryptedOoxml, Encryption::WithoutPassword);
        row("xls with password", fixture::xlsFile([] {
                fixture::Workbook w;
                w.globals = fixture::filePass();
                w.sheets = {sheet(QStringLiteral("Tabelle1"), 0)};
                return w;
            }()),
            FileFormat::Xls, Encryption::Password);
        row("docx",
            package({{QStringLiteral("_rels/.rels"), rootRelationships("word/document.xml")},
                     {QStringLiteral("word/document.xml"), "<w:document/>"}}),
            FileFormat::Docx);
        row("zip", package({{QStringLiteral("liesmich.txt"), "Hallo"}}), FileFormat::OtherZip);
        row("odt",
            package({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text"}}),
            FileFormat::OpenDocument);
        row("ods with password",
            package({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
                     {QStringLiteral("META-INF/manifest.xml"),
                      "<manifest:manifest><manifest:file-entry manifest:full-path=\"content.xml\">"
                      "<manifest:encryption-data/></manifest:file-entry></manifest:manifest>"},
                     {QStringLiteral("content.xml"), QByteArray(80, '\x93')}}),
            FileFormat::Ods, Encryption::Password);
        const QByteArray contentTypes =
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.ms-excel."
            "sheet.macroEnabled.main+xml\"/></Types>";
        row("xlsm by content type",
            package({{QStringLiteral("[Content_Types].xml"), contentTypes},
                     {QStringLiteral("_rels/.rels"), rootRelationships()},
                     {QStringLiteral("xl/workbook.xml"), "<workbook/>"}}),
            FileFormat::Xlsm);
        row("xltx by content type",
            package({{QStringLiteral("[Content_Types].xml"),
                      QByteArray(contentTypes).replace("sheet.macroEnabled", "template")},
                     {QStringLiteral("_rels/.rels"), rootRelationships()},
                     {QStringLiteral("xl/workbook.xml"), "<workbook/>"}}),
            FileFormat::Xltx);
    }
    void formatsByContent() {
        QFETCH(QByteArray, bytes);
        const QuickFacts facts = readQuickFacts(bytes);
        QTEST(facts.format, "format");
        QTEST(facts.encryption, "encryption");
        QVERIFY2(facts.damage.isEmpty(), qPrintable(facts.damage));
    }

    // One pass over the record headers: sheets without Excel 5's module sheets, formula cells
    // (not those of an embedded chart), macro sheets, other workbooks linked (not the workbook
    // itself, not add-in functions).
    void biffCounts() {
        const QByteArray stream = fixture::workbookStream(linkedWorkbook());
        seed(QStringLiteral("biff-linked"), '\0' + stream, QStringLiteral("fuzz_quickcounts"));
        const BiffCounts counts = countBiffRecords(stream);
        QCOMPARE(counts.biffVersion, 8);
        QCOMPARE(counts.sheets, 3);
        QCOMPARE(counts.formulas, 4);
        QCOMPARE(counts.macroSheets, std::optional<bool>(true));
        QCOMPARE(counts.externalLinks, std::optional<int>(2));
        QVERIFY(!counts.encrypted);

        const QuickFacts facts =
            readQuickFacts(seed(QStringLiteral("linked"), fixture::xlsFile(linkedWorkbook())));
        QCOMPARE(facts.sheets, std::optional<int>(3));
        QCOMPARE(facts.formulas, std::optional<int>(4));
        QCOMPARE(facts.externalLinks, std::optional<int>(2));
        QCOMPARE(facts.hasMacroSheets, std::optional<bool>(true));
        QCOMPARE(facts.hasVba, std::optional<bool>(false));

        // Encrypted: headers still count, what the data holds is unknown.
        const BiffCounts hidden =
            countBiffRecords(fixture::workbookStream(linkedWorkbook(fixture::filePass())));
        QVERIFY(hidden.encrypted);
        QCOMPARE(hidden.sheets, 3);
        QCOMPARE(hidden.formulas, 4);
        QVERIFY(!hidden.macroSheets && !hidden.externalLinks);

        // Cut off in a record: what came before counts, and the damage is told.
        const BiffCounts cut = countBiffRecords(stream.left(stream.size() - 30));
        QVERIFY(!cut.damage.isEmpty());
        QCOMPARE(cut.sheets, 3);
        QVERIFY(cut.formulas < 4);

        QVERIFY_THROWS_EXCEPTION(FormatError, countBiffRecords(QByteArray("\x09\x02\x06\x00")));
        QVERIFY_THROWS_EXCEPTION(FormatError,
                                 countBiffRecords(fixture::bof(0x0010) + fixture::eof()));
    }

    // Excel 5: module sheets are VBA, not sheets; another workbook's sheets linked through
    // EXTERNSHEET count as one document.
    void excel5Counts() {
        fixture::Workbook workbook;
        workbook.biffVersion = 5;
        workbook.sheets = {
            sheet(QStringLiteral("Tabelle1"), 0, fixture::formulaWithNumber(1, 1, 1)),
            sheet(QStringLiteral("Modul1"), 6)};
        const auto externSheet = [](const QByteArray& name) {
            return fixture::record(0x0017, char(name.size()) + name);
        };
        workbook.names = externSheet("\x01\x01"
                                     "C:\\[Preise.xls]Tabelle1") +
                         externSheet("\x01\x01"
                                     "C:\\[Preise.xls]Tabelle2") +
                         externSheet("\x03Tabelle1");
        const QuickFacts facts = readQuickFacts(seed(
            QStringLiteral("excel5"),
            fixture::compoundFile({{QStringLiteral("Book"), fixture::workbookStream(workbook)}})));
        QCOMPARE(facts.format, FileFormat::Xls5);
        QCOMPARE(facts.sheets, std::optional<int>(1));
        QCOMPARE(facts.formulas, std::optional<int>(1));
        QCOMPARE(facts.hasVba, std::optional<bool>(true));
        QCOMPARE(facts.externalLinks, std::optional<int>(1));
    }

    // Property sets as libgsf writes them: the summary (title, author, last saved by, created,
    // application) and the document summary (company); umlauts through the set's code page.
    void propertySetsOfAnotherWriter() {
        const guint64 created = 1554107400; // 2019-04-01 08:30:00 UTC
        const QByteArray summary =
            gsfPropertySet({{GSF_META_NAME_TITLE, QStringLiteral("Übersicht 2019")},
                            {GSF_META_NAME_CREATOR, QStringLiteral("Jürgen Müller")},
                            {GSF_META_NAME_LAST_SAVED_BY, QStringLiteral("Änne Groß")},
                            {GSF_META_NAME_GENERATOR, QStringLiteral("Microsoft Excel")}},
                           created, false);
        const QByteArray documentSummary = gsfPropertySet(
            {{GSF_META_NAME_COMPANY, QStringLiteral("Muster & Söhne GmbH")}}, 0, true);
        fixture::Workbook plain;
        plain.sheets = {sheet(QStringLiteral("Tabelle1"), 0)};
        const QuickFacts facts = readQuickFacts(seed(
            QStringLiteral("properties"),
            fixture::xlsFile(
                plain, {{QStringLiteral("\005SummaryInformation"), summary},
                        {QStringLiteral("\005DocumentSummaryInformation"), documentSummary}})));
        const DocumentProperties& properties = facts.properties;
        QCOMPARE(properties.title, QStringLiteral("Übersicht 2019"));
        QCOMPARE(properties.author, QStringLiteral("Jürgen Müller"));
        QCOMPARE(properties.lastSavedBy, QStringLiteral("Änne Groß"));
        QCOMPARE(properties.application, QStringLiteral("Microsoft Excel"));
        QCOMPARE(properties.company, QStringLiteral("Muster & Söhne GmbH"));
        QCOMPARE(properties.created, QDateTime(QDate(2019, 4, 1), QTime(8, 30), Qt::UTC));
        QVERIFY(!properties.modified.isValid());
        QVERIFY(facts.damage.isEmpty());
    }

    // The text forms a property may take: in the set's code page (also UTF-8 and UTF-16), or
    // as UTF-16 of its own; FILETIME; a property of another type is passed over.
    void propertyTexts_data() {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QString>("author");
        const auto lpstr = [](const QByteArray& bytes) {
            return u32(quint32(bytes.size() + 1)) + bytes + '\0';
        };
        const auto codePage = [](quint16 page) {
            return std::tuple<quint32, quint16, QByteArray>{1, 0x0002, u16(page)};
        };
        QTest::newRow("cp1252, code page after the text")
            << handPropertySet({{4, 0x001E, lpstr("J\xFCrgen")}, codePage(1252)})
            << QStringLiteral("Jürgen");
        QTest::newRow("cp850") << handPropertySet({codePage(850), {4, 0x001E, lpstr("J\x81rgen")}})
                               << QStringLiteral("Jürgen");
        QTest::newRow("utf-8") << handPropertySet(
                                      {codePage(65001), {4, 0x001E, lpstr("J\xC3\xBCrgen")}})
                               << QStringLiteral("Jürgen");
        QTest::newRow("utf-16 code page")
            << handPropertySet(
                   {codePage(1200),
                    {4, 0x001E, u32(14) + utf16Bytes(QStringLiteral("Jürgen")) + u16(0)}})
            << QStringLiteral("Jürgen");
        QTest::newRow("lpwstr") << handPropertySet(
                                       {{4, 0x001F,
                                         u32(7) + utf16Bytes(QStringLiteral("Jürgen")) + u16(0)}})
                                << QStringLiteral("Jürgen");
        QTest::newRow("other type") << handPropertySet({{4, 0x0003, u32(7)}}) << QString();
    }
    void propertyTexts() {
        QFETCH(QByteArray, stream);
        DocumentProperties properties;
        readPropertySet(seed(QString::fromLatin1(QTest::currentDataTag()), stream,
                             QStringLiteral("fuzz_propertysets")),
                        properties);
        QTEST(properties.author, "author");
    }

    // Damaged property sets are refused with a reason; in a workbook they spoil nothing else.
    void damagedPropertySets() {
        const QByteArray good = handPropertySet({{2, 0x001E, u32(4) + "abc\0"_qba}});
        DocumentProperties properties;
        for (const QByteArray& bad : {good.left(30), good.left(good.size() - 2),
                                      QByteArray("\xFF\xFE", 2) + QByteArray(46, '\0'),
                                      QByteArray(good).replace(44, 4, u32(0x7FFFFFFF)),
                                      QByteArray(good).replace(48 + 4, 4, u32(0x10000000))})
            QVERIFY_THROWS_EXCEPTION(FormatError, readPropertySet(bad, properties));

        fixture::Workbook plain;
        plain.sheets = {sheet(QStringLiteral("Tabelle1"), 0, fixture::formulaWithNumber(1, 1, 1))};
        const QuickFacts facts = readQuickFacts(fixture::xlsFile(
            plain, {{QStringLiteral("\005SummaryInformation"), good.left(good.size() - 2)}}));
        QCOMPARE(facts.format, FileFormat::Xls);
        QCOMPARE(facts.formulas, std::optional<int>(1));
        QVERIFY(facts.damage.startsWith(QStringLiteral("Dokumenteigenschaften")));
    }

    // An .xlsx as libxlsxwriter writes it: sheets (a chart sheet too), formula cells (each of an
    // array formula's block), properties from docProps.
    void packageOfAnotherWriter() {
        const QuickFacts facts = readQuickFacts(
            seed(QStringLiteral("libxlsxwriter"), libxlsxwriterWorkbook(m_dir.path())));
        QCOMPARE(facts.format, FileFormat::Xlsx);
        QCOMPARE(facts.sheets, std::optional<int>(3));
        QCOMPARE(facts.formulas, std::optional<int>(6));
        QCOMPARE(facts.externalLinks, std::optional<int>(0));
        QCOMPARE(facts.hasVba, std::optional<bool>(false));
        QCOMPARE(facts.hasMacroSheets, std::optional<bool>(false));
        QCOMPARE(facts.properties.title, QStringLiteral("Quartalszahlen"));
        QCOMPARE(facts.properties.author, QStringLiteral("Jürgen Müller"));
        QCOMPARE(facts.properties.company, QStringLiteral("Muster & Söhne GmbH"));
        QCOMPARE(facts.properties.application, QStringLiteral("Microsoft Excel"));
        QCOMPARE(facts.properties.created, QDateTime(QDate(2019, 4, 1), QTime(8, 30), Qt::UTC));
        QVERIFY2(facts.damage.isEmpty(), qPrintable(facts.damage));
    }

    // A package's own links: external workbooks, a macro sheet, VBA; a damaged sheet part spoils
    // its own count and is told.
    void packageLinksAndDamage() {
        const QList<Part> parts = {
            {QStringLiteral("_rels/.rels"), rootRelationships()},
            {QStringLiteral("xl/workbook.xml"), "<workbook/>"},
            {QStringLiteral("xl/_rels/workbook.xml.rels"),
             relationships({{"worksheet", "worksheets/sheet1.xml"},
                            {"http://schemas.microsoft.com/office/2006/relationships/"
                             "xlMacrosheet",
                             "macrosheets/sheet1.xml"},
                            {"externalLink", "externalLinks/externalLink1.xml"},
                            {"externalLink", "externalLinks/externalLink2.xml"},
                            {"http://schemas.microsoft.com/office/2006/relationships/vbaProject",
                             "vbaProject.bin"}})},
            {QStringLiteral("xl/worksheets/sheet1.xml"),
             sheetXml("<c r=\"A1\"><f>[1]Preise!A1</f></c><c r=\"B1\"><f>[2]Kurse!B2</f></c>")},
            {QStringLiteral("xl/macrosheets/sheet1.xml"),
             sheetXml("<c r=\"A1\"><f>HALT()</f></c>")},
            {QStringLiteral("xl/vbaProject.bin"), QByteArray(512, 'v')}};
        const QuickFacts facts = readQuickFacts(seed(QStringLiteral("links"), package(parts)));
        QCOMPARE(facts.sheets, std::optional<int>(2));
        QCOMPARE(facts.formulas, std::optional<int>(3));
        QCOMPARE(facts.externalLinks, std::optional<int>(2));
        QCOMPARE(facts.hasMacroSheets, std::optional<bool>(true));
        QCOMPARE(facts.hasVba, std::optional<bool>(true));

        // The worksheet cut off in a tag: it counts nothing, the macro sheet still does.
        QList<Part> broken = parts;
        broken[3].data.truncate(broken[3].data.indexOf("<c r=\"B1\"><f") + 11);
        const QuickFacts damaged = readQuickFacts(package(broken));
        QCOMPARE(damaged.format, FileFormat::Xlsx);
        QCOMPARE(damaged.formulas, std::optional<int>(1));
        QVERIFY(damaged.damage.startsWith(QStringLiteral("xl/worksheets/sheet1.xml")));

        const QuickFacts cut = readQuickFacts(package(parts).left(300));
        QVERIFY(!cut.damage.isEmpty());
    }

    // Only a cell's f elements are formulas: prefixes, extensions' formulas, quoted ">",
    // comments and CDATA, shared formulas, blocks of array formulas and data tables.
    void sheetXmlFormulas_data() {
        QTest::addColumn<QByteArray>("cells");
        QTest::addColumn<int>("formulas");
        QTest::newRow("plain") << QByteArray(
                                      "<c r=\"A1\"><f>1+1</f><v>2</v></c><c r=\"B1\"><v>3</v></c>")
                               << 1;
        QTest::newRow("prefixed") << QByteArray("<x:c r=\"A1\"><x:f>1</x:f></x:c>") << 1;
        QTest::newRow("shared")
            << QByteArray("<c r=\"A1\"><f t=\"shared\" ref=\"A1:A3\" si=\"0\">B1</f></c>"
                          "<c r=\"A2\"><f t=\"shared\" si=\"0\"/></c>"
                          "<c r=\"A3\"><f t='shared' si='0'/></c>")
            << 3;
        QTest::newRow("array block")
            << QByteArray("<c r=\"A1\"><f t=\"array\" ref=\"A1:B3\">B1:B3*2</f></c>"
                          "<c r=\"A2\"><v>1</v></c>")
            << 6;
        QTest::newRow("data table")
            << QByteArray("<c r=\"B2\"><f t=\"dataTable\" ref=\"B2:C3\" dt2D=\"1\" r1=\"A1\"/></c>")
            << 4;
        QTest::newRow("quoted >") << QByteArray("<c r=\"A1\" s=\"1\" cm=\"a>b\"><f>A2&gt;1</f></c>")
                                  << 1;
        QTest::newRow("comment and cdata")
            << QByteArray("<!-- <c><f>1</f></c> --><c r=\"A1\"><v><![CDATA[<f>x</f>]]></v></c>")
            << 0;
        QTest::newRow("extension formulas")
            << QByteArray(
                   "</row></sheetData><extLst><ext><x14:dataValidations><x14:dataValidation>"
                   "<x14:formula1><xm:f>Liste!$A$1:$A$5</xm:f></x14:formula1>"
                   "</x14:dataValidation></x14:dataValidations></ext></extLst><sheetData><row>")
            << 0;
        QTest::newRow("f outside a cell") << QByteArray("<is><f>nein</f></is>") << 0;
    }
    void sheetXmlFormulas() {
        QFETCH(QByteArray, cells);
        seed(QStringLiteral("sheet-") + QString::fromLatin1(QTest::currentDataTag()),
             '\1' + sheetXml(cells), QStringLiteral("fuzz_quickcounts"));
        QTEST(countSheetXmlFormulas(sheetXml(cells)), "formulas");
    }

    // .xlsb: formula records among the others, record numbers of two bytes and sizes of
    // several; a cut-off record is damage.
    void binarySheets() {
        const auto record = [](QByteArray id, int size) {
            QByteArray header = id;
            for (quint32 rest = quint32(size);; rest >>= 7) {
                header += char((rest & 0x7F) | (rest >= 0x80 ? 0x80 : 0));
                if (rest < 0x80)
                    break;
            }
            return header + QByteArray(size, 'r');
        };
        const QByteArray sheet = record("\x81\x01", 0) + record(QByteArray(1, '\0'), 20) +
                                 record("\x09", 26) + record("\x05", 16) + record("\x08", 300) +
                                 record("\x0B", 20) + record("\x82\x01", 0);
        seed(QStringLiteral("xlsb-sheet"), '\2' + sheet, QStringLiteral("fuzz_quickcounts"));
        QCOMPARE(countSheetBinFormulas(sheet), 3);
        QVERIFY_THROWS_EXCEPTION(FormatError, countSheetBinFormulas(sheet.left(sheet.size() - 30)));

        const QuickFacts facts = readQuickFacts(
            seed(QStringLiteral("xlsb"),
                 package({{QStringLiteral("_rels/.rels"), rootRelationships("xl/workbook.bin")},
                          {QStringLiteral("xl/workbook.bin"), record("\x83\x01", 0)},
                          {QStringLiteral("xl/_rels/workbook.bin.rels"),
                           relationships({{"worksheet", "worksheets/sheet1.bin"}})},
                          {QStringLiteral("xl/worksheets/sheet1.bin"), sheet}})));
        QCOMPARE(facts.format, FileFormat::Xlsb);
        QCOMPARE(facts.sheets, std::optional<int>(1));
        QCOMPARE(facts.formulas, std::optional<int>(3));
    }

    // An .ods: sheets, formula cells (repeated ones as often as repeated), links to other
    // files, properties of meta.xml.
    void openDocumentSpreadsheet() {
        const QByteArray content =
            "<office:document-content "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body>"
            "<office:spreadsheet><table:table table:name=\"Daten\"><table:table-row>"
            "<table:table-cell table:formula=\"of:=1+1\"/><table:table-cell "
            "table:number-columns-repeated=\"3\" table:formula=\"of:=[.A1]\"/></table:table-row>"
            "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell "
            "table:formula=\"of:=2\"/></table:table-row></table:table>"
            "<table:table table:name=\"Verknuepft\"><table:table-source xlink:href=\"x.ods\" "
            "xmlns:xlink=\"http://www.w3.org/1999/xlink\"/></table:table>"
            "</office:spreadsheet></office:body></office:document-content>";
        const QByteArray meta =
            "<office:document-meta "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" "
            "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><office:meta>"
            "<meta:generator>LibreOffice/7.4</meta:generator><dc:title>Plan</dc:title>"
            "<meta:initial-creator>Anna</meta:initial-creator><dc:creator>Bernd</dc:creator>"
            "<meta:creation-date>2020-05-06T07:08:09.123456789</meta:creation-date>"
            "<dc:date>2021-01-02T03:04:05Z</dc:date></office:meta></office:document-meta>";
        seed(QStringLiteral("ods-content"), '\3' + content, QStringLiteral("fuzz_quickcounts"));
        seed(QStringLiteral("ods-meta"), '\5' + meta, QStringLiteral("fuzz_quickcounts"));
        const QuickFacts facts = readQuickFacts(seed(
            QStringLiteral("ods"),
            package({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
                     {QStringLiteral("content.xml"), content},
                     {QStringLiteral("meta.xml"), meta}})));
        QCOMPARE(facts.format, FileFormat::Ods);
        QCOMPARE(facts.sheets, std::optional<int>(2));
        QCOMPARE(facts.formulas, std::optional<int>(6));
        QCOMPARE(facts.externalLinks, std::optional<int>(1));
        QCOMPARE(facts.hasVba, std::optional<bool>(false));
        QCOMPARE(facts.properties.author, QStringLiteral("Anna"));
        QCOMPARE(facts.properties.lastSavedBy, QStringLiteral("Bernd"));
        QCOMPARE(facts.properties.application, QStringLiteral("LibreOffice/7.4"));
        QCOMPARE(facts.properties.created, QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9)));
        QCOMPARE(facts.properties.modified, QDateTime(QDate(2021, 1, 2), QTime(3, 4, 5), Qt::UTC));
    }
};

QTEST_GUILESS_MAIN(TestQuickFacts)
#include "tst_quickfacts.moc"
