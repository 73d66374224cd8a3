#include "PackageProperties.h"

#include "ByteReader.h"

#include <QXmlStreamReader>
#include <vector>

namespace xlsfile {

namespace {

// An element, by its local name, whose text goes to a property.
struct Field {
    QLatin1String element;
    QString DocumentProperties::*text = nullptr;
    QDateTime DocumentProperties::*time = nullptr;
};

// W3C date and time ("2024-03-01T09:30:00Z", "2024-03-01T09:30:00.25+01:00", "2024-03-01");
// an OpenDocument date has no zone and stays without one.
QDateTime dateTime(const QString& text) {
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid()) {
        // Fractions beyond milliseconds ("…:00.123456789") are more than Qt reads.
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        if (dot > 0)
            time = QDateTime::fromString(text.left(dot), Qt::ISODate);
    }
    if (!time.isValid() || time.date().year() < 1900 || time.date().year() > 9999)
        return {};
    // To the second, as a compound file's FILETIME is shown.
    time = time.addMSecs(-time.time().msec());
    return time.timeSpec() == Qt::LocalTime ? time : time.toUTC();
}

void readFields(const QByteArray& xml, const std::vector<Field>& fields,
                DocumentProperties& properties) {
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        for (const Field& field : fields) {
            if (reader.name() != field.element)
                continue;
            const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements);
            if (field.text)
                properties.*field.text = text.trimmed();
            else
                properties.*field.time = dateTime(text.trimmed());
            break;
        }
    }
    if (reader.hasError())
        throw FormatError{QStringLiteral("die Dokumenteigenschaften sind kein gültiges XML (%1)")
                              .arg(reader.errorString())};
}

} // namespace

void readCoreProperties(const QByteArray& xml, DocumentProperties& properties) {
    readFields(xml,
               {{QLatin1String("title"), &DocumentProperties::title},
                {QLatin1String("creator"), &DocumentProperties::author},
                {QLatin1String("lastModifiedBy"), &DocumentProperties::lastSavedBy},
                {QLatin1String("created"), nullptr, &DocumentProperties::created},
                {QLatin1String("modified"), nullptr, &DocumentProperties::modified}},
               properties);
}

void readExtendedProperties(const QByteArray& xml, DocumentProperties& properties) {
    readFields(xml,
               {{QLatin1String("Application"), &DocumentProperties::application},
                {QLatin1String("Company"), &DocumentProperties::company}},
               properties);
}

void readOpenDocumentMeta(const QByteArray& xml, DocumentProperties& properties) {
    readFields(xml,
               {{QLatin1String("title"), &DocumentProperties::title},
                {QLatin1String("initial-creator"), &DocumentProperties::author},
                {QLatin1String("creator"), &DocumentProperties::lastSavedBy},
                {QLatin1String("generator"), &DocumentProperties::application},
                {QLatin1String("creation-date"), nullptr, &DocumentProperties::created},
                {QLatin1String("date"), nullptr, &DocumentProperties::modified}},
               properties);
}

} // namespace xlsfile
