#include "BiffCounts.h"

#include "BiffRecords.h"
#include "ByteReader.h"

#include <QSet>

namespace xlsfile {

namespace {

namespace type {
constexpr quint16 ExternSheet = 0x0017;
constexpr quint16 SupBook = 0x01AE;
} // namespace type

// BOUNDSHEET's sheet types.
constexpr quint8 kMacroSheet = 1;
constexpr quint8 kModuleSheet = 6;

// SUPBOOK's character counts that mark no other workbook: the workbook itself, add-in functions.
constexpr quint16 kSelfReference = 0x0401;
constexpr quint16 kAddInFunctions = 0x3A01;

// An Excel 5 EXTERNSHEET's name starts with this when it names another document.
constexpr char kEncodedDocument = 0x01;

class Counter {
public:
    explicit Counter(BiffCounts& counts) : m_counts(counts) {}

    void globals(const BiffRecord& record) {
        if (record.type == recordType::FilePass) {
            m_counts.encrypted = true;
            m_counts.macroSheets.reset();
            m_counts.moduleSheets.reset();
            m_counts.externalLinks.reset();
            return;
        }
        if (record.type == recordType::BoundSheet)
            boundSheet(record.data);
        else if (!m_counts.encrypted && record.type == type::SupBook && record.data.size() >= 4)
            supBook(record.data);
        else if (!m_counts.encrypted && record.type == type::ExternSheet &&
                 m_counts.biffVersion == 5 && record.data.size() >= 2)
            externSheet(record.data);
    }

private:
    // Only the position of a BOUNDSHEET stays unencrypted: its sheet type is unknown then.
    void boundSheet(QByteArrayView data) {
        if (m_counts.encrypted || data.size() < 6) {
            ++m_counts.sheets;
            return;
        }
        const quint8 sheetType = quint8(data[5]);
        if (sheetType == kModuleSheet) {
            m_counts.moduleSheets = true;
            return;
        }
        ++m_counts.sheets;
        if (sheetType == kMacroSheet)
            m_counts.macroSheets = true;
    }

    void supBook(QByteArrayView data) {
        ByteReader reader(data);
        reader.skip(2); // sheet count
        const quint16 characters = reader.u16();
        if (characters != kSelfReference && characters != kAddInFunctions)
            m_counts.externalLinks = *m_counts.externalLinks + 1;
    }

    // Excel 5 names each other document's sheet once: the documents are the distinct names
    // up to the sheet.
    void externSheet(QByteArrayView data) {
        const qsizetype length = quint8(data[0]);
        const QByteArrayView name = data.sliced(1, std::min(length, data.size() - 1));
        if (name.isEmpty() || name[0] != kEncodedDocument)
            return;
        const qsizetype sheet = name.indexOf(']');
        m_documents.insert((sheet < 0 ? name : name.first(sheet)).toByteArray());
        m_counts.externalLinks = int(m_documents.size());
    }

    BiffCounts& m_counts;
    QSet<QByteArray> m_documents;
};

} // namespace

BiffCounts countBiffRecords(QByteArrayView stream) {
    BiffCounts counts;
    counts.macroSheets = false;
    counts.moduleSheets = false;
    counts.externalLinks = 0;
    ByteReader reader(stream);
    if (reader.remaining() < 8 || reader.u16() != recordType::Bof)
        throw FormatError{QStringLiteral("der Datenstrom beginnt nicht mit einem BOF-Datensatz")};
    reader.skip(2); // size
    counts.biffVersion = reader.u16() == 0x0500 ? 5 : 8;
    if (reader.u16() != substreamKind::Globals)
        throw FormatError{
            QStringLiteral("der Datenstrom beginnt nicht mit den Arbeitsmappendaten")};
    reader = ByteReader(stream);
    Counter counter(counts);
    int depth = 0;
    bool inGlobals = true;
    while (reader.remaining() >= 4) {
        BiffRecord record;
        record.type = reader.u16();
        const quint16 size = reader.u16();
        if (size > reader.remaining()) {
            counts.damage = QStringLiteral("der Datenstrom endet mitten in einem Datensatz");
            break;
        }
        record.data = reader.bytes(size);
        if (record.type == recordType::Bof) {
            ++depth;
        } else if (record.type == recordType::Eof) {
            inGlobals = inGlobals && depth > 1;
            depth = std::max(0, depth - 1);
        } else if (inGlobals) {
            counter.globals(record);
        } else if (record.type == recordType::Formula) {
            ++counts.formulas;
        }
    }
    return counts;
}

} // namespace xlsfile
