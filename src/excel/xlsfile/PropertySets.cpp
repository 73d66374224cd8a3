#include "PropertySets.h"

#include "ByteReader.h"
#include "CodePage.h"

#include <vector>

namespace xlsfile {

namespace {

// The sets' format identifiers as stored (a GUID's first three fields little-endian).
const QByteArray kSummaryInformation = QByteArray::fromHex("e0859ff2f94f6810ab9108002b27b3d9");
const QByteArray kDocumentSummaryInformation =
    QByteArray::fromHex("02d5cdd59c2e1b10939708002b2cf9ae");

namespace propertyType {
constexpr quint16 I2 = 0x0002;
constexpr quint16 Lpstr = 0x001E;
constexpr quint16 Lpwstr = 0x001F;
constexpr quint16 Filetime = 0x0040;
} // namespace propertyType

constexpr quint32 kCodePageProperty = 1;
constexpr int kUtf16CodePage = 1200;

// Which property goes where.
struct Field {
    quint32 id;
    QString DocumentProperties::*text = nullptr;
    QDateTime DocumentProperties::*time = nullptr;
};

const std::vector<Field> kSummaryFields = {
    {0x02, &DocumentProperties::title},
    {0x04, &DocumentProperties::author},
    {0x08, &DocumentProperties::lastSavedBy},
    {0x12, &DocumentProperties::application},
    {0x0C, nullptr, &DocumentProperties::created},
    {0x0D, nullptr, &DocumentProperties::modified},
};
const std::vector<Field> kDocumentSummaryFields = {{0x0F, &DocumentProperties::company}};

struct PropertyEntry {
    quint32 id;
    quint32 offset; // from the start of the set
};

QString utf16Text(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = char16_t(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

QByteArrayView untilNul(QByteArrayView bytes) {
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.first(nul);
}

// A FILETIME: 100-nanosecond ticks since 1601-01-01 UTC; none for 0 or a year Excel never wrote.
QDateTime fileTime(quint64 ticks) {
    constexpr quint64 kTicksPerSecond = 10000000;
    constexpr qint64 kSecondsBefore1970 = 11644473600;
    if (ticks == 0)
        return {};
    const QDateTime time = QDateTime::fromSecsSinceEpoch(
        qint64(ticks / kTicksPerSecond) - kSecondsBefore1970, Qt::UTC);
    if (!time.isValid() || time.date().year() < 1900 || time.date().year() > 9999)
        return {};
    return time;
}

QString textValue(ByteReader& reader, quint16 type, int codePage) {
    if (type == propertyType::Lpwstr) {
        const quint32 characters = reader.u32();
        return utf16Text(reader.bytes(qsizetype(characters) * 2));
    }
    const QByteArrayView bytes = reader.bytes(qsizetype(reader.u32()));
    if (codePage == kUtf16CodePage)
        return utf16Text(bytes);
    return decodeCodePage(untilNul(bytes), codePage);
}

void readField(QByteArrayView set, const PropertyEntry& entry, const Field& field, int codePage,
               DocumentProperties& properties) {
    ByteReader reader(set);
    reader.skip(entry.offset);
    const quint16 type = reader.u16();
    reader.skip(2); // padding
    if (field.text && (type == propertyType::Lpstr || type == propertyType::Lpwstr)) {
        properties.*field.text = textValue(reader, type, codePage).trimmed();
    } else if (field.time && type == propertyType::Filetime) {
        const quint64 low = reader.u32();
        properties.*field.time = fileTime(low | quint64(reader.u32()) << 32);
    }
}

int codePageOf(QByteArrayView set, const std::vector<PropertyEntry>& entries) {
    for (const PropertyEntry& entry : entries) {
        if (entry.id != kCodePageProperty)
            continue;
        ByteReader reader(set);
        reader.skip(entry.offset);
        if (reader.u16() == propertyType::I2) {
            reader.skip(2);
            return reader.u16(); // stored signed: 65001 reads as -535
        }
    }
    return 1252;
}

void readSet(QByteArrayView stream, quint32 offset, const std::vector<Field>& fields,
             DocumentProperties& properties) {
    if (offset > quint32(stream.size()))
        throw FormatError{
            QStringLiteral("eine Eigenschaftengruppe liegt außerhalb des Datenstroms")};
    ByteReader header(stream.sliced(offset));
    const quint32 size = header.u32();
    if (size < 8 || size > quint32(stream.size() - offset))
        throw FormatError{QStringLiteral("eine Eigenschaftengruppe ist größer als ihr Datenstrom")};
    const QByteArrayView set = stream.sliced(offset, size);
    const quint32 count = header.u32();
    if (count > (size - 8) / 8)
        throw FormatError{
            QStringLiteral("eine Eigenschaftengruppe nennt mehr Einträge, als sie hat")};
    std::vector<PropertyEntry> entries;
    for (quint32 i = 0; i < count; ++i) {
        const quint32 id = header.u32();
        entries.push_back({id, header.u32()});
    }
    const int codePage = codePageOf(set, entries);
    for (const PropertyEntry& entry : entries) {
        for (const Field& field : fields) {
            if (field.id == entry.id)
                readField(set, entry, field, codePage, properties);
        }
    }
}

} // namespace

void readPropertySet(QByteArrayView stream, DocumentProperties& properties) {
    ByteReader header(stream);
    if (header.u16() != 0xFFFE)
        throw FormatError{QStringLiteral("eine Eigenschaftenliste hat nicht ihre Kennung")};
    header.skip(2 + 4 + 16); // version, system, class
    const quint32 sets = header.u32();
    if (sets < 1 || sets > 2)
        throw FormatError{
            QStringLiteral("eine Eigenschaftenliste nennt keine oder zu viele Gruppen")};
    for (quint32 i = 0; i < sets; ++i) {
        const QByteArrayView format = header.bytes(16);
        const quint32 offset = header.u32();
        if (format == kSummaryInformation)
            readSet(stream, offset, kSummaryFields, properties);
        else if (format == kDocumentSummaryInformation)
            readSet(stream, offset, kDocumentSummaryFields, properties);
    }
}

} // namespace xlsfile
