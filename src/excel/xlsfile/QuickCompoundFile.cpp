#include "BiffCounts.h"
#include "ByteReader.h"
#include "CompoundFile.h"
#include "PackageEncryption.h"
#include "PropertySets.h"
#include "QuickReaders.h"

namespace xlsfile {

namespace {

void readProperties(CompoundFile& file, QuickFacts& facts) {
    for (const char* name : {"\005SummaryInformation", "\005DocumentSummaryInformation"}) {
        try {
            if (const std::optional<QByteArray> stream =
                    file.readStream({QString::fromLatin1(name)}))
                readPropertySet(*stream, facts.properties);
        } catch (const FormatError& error) {
            facts.damage = QStringLiteral("Dokumenteigenschaften: %1").arg(error.detail);
        }
    }
}

// "Workbook" (Excel 97-2003) or "Book" (Excel 5.0/95); empty when there is neither.
QString workbookStreamName(const CompoundFile& file) {
    for (const QString& name : {QStringLiteral("Workbook"), QStringLiteral("Book")}) {
        if (file.hasStream({name}))
            return name;
    }
    return {};
}

void readWorkbook(CompoundFile& file, const QString& streamName, QuickFacts& facts) {
    facts.format = FileFormat::Xls;
    facts.hasVba = file.hasStorage({QStringLiteral("_VBA_PROJECT_CUR")}) ||
                   file.hasStorage({QStringLiteral("_VBA_PROJECT")});
    BiffCounts counts;
    QByteArray stream;
    try {
        stream = *file.readStream({streamName});
        counts = countBiffRecords(stream);
    } catch (const FormatError& error) {
        facts.damage = error.detail;
        return;
    }
    if (counts.biffVersion == 5)
        facts.format = FileFormat::Xls5;
    if (counts.encrypted)
        facts.encryption = workbookStreamEncryption(stream);
    if (rightsManaged(file))
        facts.encryption = Encryption::WithoutPassword;
    facts.sheets = counts.sheets;
    facts.formulas = counts.formulas;
    facts.externalLinks = counts.externalLinks;
    facts.hasMacroSheets = counts.macroSheets;
    if (counts.moduleSheets.value_or(false))
        facts.hasVba = true;
    if (!counts.damage.isEmpty())
        facts.damage = counts.damage;
}

} // namespace

QuickFacts quickCompoundFileFacts(const QByteArray& bytes) {
    CompoundFile file(bytes);
    QuickFacts facts;
    readProperties(file, facts);
    if (const QString stream = workbookStreamName(file); !stream.isEmpty()) {
        readWorkbook(file, stream, facts);
    } else if (const std::optional<Encryption> encryption = packageEncryption(file)) {
        facts.format = FileFormat::EncryptedOoxml;
        facts.encryption = *encryption;
    } else if (file.hasStream({QStringLiteral("WordDocument")})) {
        facts.format = FileFormat::Doc;
    } else if (file.hasStream({QStringLiteral("PowerPoint Document")})) {
        facts.format = FileFormat::Ppt;
    } else {
        facts.format = FileFormat::OtherCompoundFile;
    }
    return facts;
}

} // namespace xlsfile
