#include "ByteReader.h"
#include "FormulaCounts.h"
#include "OdsFacts.h"
#include "PackageProperties.h"
#include "PackageRelationships.h"
#include "QuickReaders.h"
#include "ZipPackage.h"

#include <QXmlStreamReader>

namespace xlsfile {

namespace {

const QByteArray kOpenDocumentPrefix = "application/vnd.oasis.opendocument.";
const QByteArray kSpreadsheetMimeTypes[] = {
    "application/vnd.oasis.opendocument.spreadsheet",
    "application/vnd.oasis.opendocument.spreadsheet-template"};

// A damaged part spoils only what it holds; the first damage is the one told.
void noteDamage(QuickFacts& facts, const QString& part, const FormatError& error) {
    if (facts.damage.isEmpty())
        facts.damage = QStringLiteral("%1: %2").arg(part, error.detail);
}

// A part read into facts by reader; a missing part is none.
template <typename Reader>
void readPart(ZipPackage& package, const QString& part, QuickFacts& facts, Reader reader) {
    try {
        if (const std::optional<QByteArray> bytes = package.readPart(part))
            reader(*bytes);
    } catch (const FormatError& error) {
        noteDamage(facts, part, error);
    }
}

void readOpenDocument(ZipPackage& package, const QByteArray& mimeType, QuickFacts& facts) {
    if (!mimeType.startsWith(kOpenDocumentPrefix)) {
        facts.format = FileFormat::OtherZip;
        return;
    }
    if (std::find(std::begin(kSpreadsheetMimeTypes), std::end(kSpreadsheetMimeTypes), mimeType) ==
        std::end(kSpreadsheetMimeTypes)) {
        facts.format = FileFormat::OpenDocument;
        return;
    }
    facts.format = FileFormat::Ods;
    facts.hasMacroSheets = false;
    // An encrypted document's parts are no XML; its manifest says how they are encrypted.
    readPart(package, QStringLiteral("META-INF/manifest.xml"), facts, [&](const QByteArray& xml) {
        if (xml.contains("encryption-data"))
            facts.encryption = Encryption::Password;
    });
    if (facts.encryption != Encryption::None)
        return;
    readPart(package, QStringLiteral("meta.xml"), facts,
             [&](const QByteArray& xml) { readOpenDocumentMeta(xml, facts.properties); });
    readPart(package, QStringLiteral("content.xml"), facts, [&](const QByteArray& xml) {
        const OpenDocumentCounts counts = countOpenDocumentContent(xml);
        facts.sheets = counts.sheets;
        facts.formulas = counts.formulas;
        facts.externalLinks = counts.externalLinks;
    });
    try {
        facts.hasVba = !readOdsFacts(package).modules.isEmpty();
    } catch (const FormatError& error) {
        noteDamage(facts, QStringLiteral("Basic"), error);
    }
}

// The workbook part's content type in [Content_Types].xml; empty when it names none.
QString contentTypeOf(ZipPackage& package, const QString& part, QuickFacts& facts) {
    QString type;
    readPart(package, QStringLiteral("[Content_Types].xml"), facts, [&](const QByteArray& xml) {
        QXmlStreamReader reader(xml);
        const QString name = QLatin1Char('/') + part;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement &&
                reader.name() == QLatin1String("Override") &&
                reader.attributes()
                        .value(QLatin1String("PartName"))
                        .compare(name, Qt::CaseInsensitive) == 0)
                type = reader.attributes().value(QLatin1String("ContentType")).toString();
        }
    });
    return type;
}

FileFormat excelFormat(const QString& contentType) {
    const bool macros = contentType.contains(QLatin1String("macroEnabled"), Qt::CaseInsensitive);
    if (contentType.contains(QLatin1String("addin"), Qt::CaseInsensitive))
        return FileFormat::Xlam;
    if (contentType.contains(QLatin1String("template"), Qt::CaseInsensitive))
        return macros ? FileFormat::Xltm : FileFormat::Xltx;
    return macros ? FileFormat::Xlsm : FileFormat::Xlsx;
}

bool isSheet(const QString& type, bool* macroSheet) {
    *macroSheet =
        type == QLatin1String("xlMacrosheet") || type == QLatin1String("xlIntlMacrosheet");
    return *macroSheet || type == QLatin1String("worksheet") ||
           type == QLatin1String("chartsheet") || type == QLatin1String("dialogsheet");
}

void readWorkbook(ZipPackage& package, const QString& workbookPart, QuickFacts& facts) {
    std::vector<PackageRelationship> related;
    try {
        related = readRelationships(package, workbookPart);
    } catch (const FormatError& error) {
        noteDamage(facts, workbookPart, error);
        return;
    }
    int sheets = 0;
    int formulas = 0;
    int links = 0;
    bool macroSheets = false;
    for (const PackageRelationship& relationship : related) {
        bool macroSheet = false;
        links += relationship.type == QLatin1String("externalLink") ? 1 : 0;
        if (!isSheet(relationship.type, &macroSheet))
            continue;
        ++sheets;
        macroSheets = macroSheets || macroSheet;
        if (relationship.type == QLatin1String("chartsheet"))
            continue;
        readPart(package, relationship.target, facts, [&](const QByteArray& part) {
            formulas += relationship.target.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive)
                            ? countSheetBinFormulas(part)
                            : countSheetXmlFormulas(part);
        });
    }
    facts.sheets = sheets;
    facts.formulas = formulas;
    facts.externalLinks = links;
    facts.hasMacroSheets = macroSheets;
    const PackageRelationship* vba = relationshipOfType(related, u"vbaProject");
    facts.hasVba = vba && package.hasPart(vba->target);
}

void readProperties(ZipPackage& package, const std::vector<PackageRelationship>& root,
                    QuickFacts& facts) {
    const PackageRelationship* core = relationshipOfType(root, u"core-properties");
    const PackageRelationship* extended = relationshipOfType(root, u"extended-properties");
    readPart(package, core ? core->target : QStringLiteral("docProps/core.xml"), facts,
             [&](const QByteArray& xml) { readCoreProperties(xml, facts.properties); });
    readPart(package, extended ? extended->target : QStringLiteral("docProps/app.xml"), facts,
             [&](const QByteArray& xml) { readExtendedProperties(xml, facts.properties); });
}

} // namespace

QuickFacts quickPackageFacts(const QByteArray& bytes) {
    ZipPackage package(bytes);
    QuickFacts facts;
    if (const std::optional<QByteArray> mimeType = package.readPart(QStringLiteral("mimetype"))) {
        readOpenDocument(package, mimeType->trimmed(), facts);
        return facts;
    }
    std::vector<PackageRelationship> root;
    try {
        root = readRelationships(package, QString());
    } catch (const FormatError& error) {
        noteDamage(facts, QStringLiteral("_rels/.rels"), error);
    }
    const PackageRelationship* office = relationshipOfType(root, u"officeDocument");
    const QString target = office ? office->target : QString();
    if (target.startsWith(QLatin1String("word/")) ||
        package.hasPart(QStringLiteral("word/document.xml"))) {
        facts.format = FileFormat::Docx;
    } else if (target.startsWith(QLatin1String("ppt/")) ||
               package.hasPart(QStringLiteral("ppt/presentation.xml"))) {
        facts.format = FileFormat::Pptx;
    } else if (target.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive)) {
        facts.format = FileFormat::Xlsb;
    } else if (!target.isEmpty()) {
        facts.format = excelFormat(contentTypeOf(package, target, facts));
    } else {
        facts.format = FileFormat::OtherZip;
    }
    readProperties(package, root, facts);
    if (!target.isEmpty() && facts.format != FileFormat::Docx && facts.format != FileFormat::Pptx)
        readWorkbook(package, target, facts);
    return facts;
}

} // namespace xlsfile
