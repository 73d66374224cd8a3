#include "LooseFormats.h"

#include <QString>
#include <QStringList>

namespace xlsfile {

namespace {

// As much as the tests look at: the beginning decides.
constexpr qsizetype kHead = 4096;

bool isOldBiffBof(QByteArrayView bytes) {
    if (bytes.size() < 4)
        return false;
    const quint16 type = quint16(quint8(bytes[0]) | quint8(bytes[1]) << 8);
    const quint16 size = quint16(quint8(bytes[2]) | quint8(bytes[3]) << 8);
    // BIFF2, BIFF3, BIFF4 BOF; their data is a few bytes.
    return (type == 0x0009 || type == 0x0209 || type == 0x0409) && size >= 4 && size <= 16;
}

// The head as text: UTF-16 with its byte order mark, otherwise UTF-8 or a single-byte code page
// (only its ASCII matters here). Null when it holds bytes no text has.
QString textOf(QByteArrayView head) {
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        const bool little = head[0] == '\xFF';
        QString text;
        for (qsizetype i = 2; i + 1 < head.size(); i += 2) {
            const quint8 a = quint8(head[i]);
            const quint8 b = quint8(head[i + 1]);
            text.append(QChar(char16_t(little ? a | b << 8 : b | a << 8)));
        }
        return text.contains(QChar(0)) ? QString() : text;
    }
    if (head.startsWith("\xEF\xBB\xBF"))
        head = head.sliced(3);
    for (const char c : head) {
        const quint8 byte = quint8(c);
        if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && byte != 0x1A)
            return QString();
    }
    return QString::fromLatin1(head);
}

// Separated values: the first lines hold a separator, each about as often as the first.
bool looksSeparated(const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n')).mid(0, 5);
    for (const QChar separator : {QLatin1Char(';'), QLatin1Char('\t'), QLatin1Char(',')}) {
        const qsizetype first = lines.first().count(separator);
        if (first == 0)
            continue;
        bool alike = true;
        for (qsizetype i = 1; i < lines.size() - 1; ++i)
            alike = alike && lines[i].count(separator) == first;
        if (alike)
            return true;
    }
    return false;
}

} // namespace

FileFormat looseFormat(QByteArrayView bytes) {
    if (bytes.isEmpty())
        return FileFormat::Empty;
    if (isOldBiffBof(bytes))
        return FileFormat::XlsOld;
    const QByteArrayView head = bytes.first(std::min(bytes.size(), kHead));
    if (head.startsWith("%PDF-"))
        return FileFormat::Pdf;
    if (head.startsWith("{\\rtf"))
        return FileFormat::Rtf;
    if (head.startsWith("ID;P"))
        return FileFormat::Sylk;
    const QString text = textOf(head);
    if (text.isNull())
        return FileFormat::Unknown;
    const QString start = text.trimmed().left(1024).toLower();
    if (start.startsWith(QLatin1String("<?xml"))) {
        if (start.contains(QLatin1String("urn:schemas-microsoft-com:office:spreadsheet")) ||
            start.contains(QLatin1String("progid=\"excel.sheet\"")))
            return FileFormat::XmlSpreadsheet;
        return start.contains(QLatin1String("<html")) ? FileFormat::Html : FileFormat::Xml;
    }
    if (start.startsWith(QLatin1Char('<')) &&
        (start.contains(QLatin1String("<html")) ||
         start.startsWith(QLatin1String("<!doctype html")) ||
         start.startsWith(QLatin1String("<table")) || start.startsWith(QLatin1String("<meta")) ||
         start.startsWith(QLatin1String("<head")) || start.startsWith(QLatin1String("<body"))))
        return FileFormat::Html;
    if (text.trimmed().isEmpty())
        return FileFormat::Text;
    return looksSeparated(text) ? FileFormat::Csv : FileFormat::Text;
}

} // namespace xlsfile
