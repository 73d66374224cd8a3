#include "FormulaCounts.h"

#include "ByteReader.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <QXmlStreamReader>

namespace xlsfile {

namespace {

[[noreturn]] void cutOff() {
    throw FormatError{QStringLiteral("ein Tabellenblatt endet mitten in einem Element")};
}

// Past the end of the first `what` from `from`; cuts off when there is none.
qsizetype after(QByteArrayView xml, QByteArrayView what, qsizetype from) {
    const qsizetype at = xml.indexOf(what, from);
    if (at < 0)
        cutOff();
    return at + what.size();
}

bool isNameEnd(char c) {
    return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

QByteArrayView localName(QByteArrayView name) {
    const qsizetype colon = name.lastIndexOf(':');
    return colon < 0 ? name : name.sliced(colon + 1);
}

// The position of the start tag's closing ">", past quoted attribute values (which may hold
// ">").
qsizetype tagEnd(QByteArrayView xml, qsizetype from) {
    char quote = 0;
    for (qsizetype i = from; i < xml.size(); ++i) {
        const char c = xml[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    cutOff();
}

// The value of a start tag's attribute (without namespace prefix); empty when it has none.
QByteArrayView attributeValue(QByteArrayView tag, QByteArrayView name) {
    for (qsizetype at = tag.indexOf(name); at >= 0; at = tag.indexOf(name, at + 1)) {
        const qsizetype equals = at + name.size();
        if ((at > 0 && !isNameEnd(tag[at - 1])) || equals + 1 >= tag.size() || tag[equals] != '=')
            continue;
        const char quote = tag[equals + 1];
        const qsizetype close = tag.indexOf(quote, equals + 2);
        if ((quote != '"' && quote != '\'') || close < 0)
            return {};
        return tag.sliced(equals + 2, close - equals - 2);
    }
    return {};
}

// "B12" as 0-based column and row numbers; false for anything else.
bool cellOf(QByteArrayView text, qint64& column, qint64& row) {
    qsizetype i = 0;
    column = 0;
    row = 0;
    while (i < text.size() && text[i] >= 'A' && text[i] <= 'Z' && i < 3)
        column = column * 26 + (text[i++] - 'A' + 1);
    const qsizetype digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - digits < 7)
        row = row * 10 + (text[i++] - '0');
    return digits > 0 && i > digits && i == text.size();
}

// The cells of an array formula's or data table's block ("A1:C3"); 1 for a single cell or a
// reference that cannot be read.
qint64 blockCells(QByteArrayView ref) {
    const qsizetype colon = ref.indexOf(':');
    qint64 c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    if (colon < 0 || !cellOf(ref.first(colon), c1, r1) || !cellOf(ref.sliced(colon + 1), c2, r2))
        return 1;
    return (std::abs(c2 - c1) + 1) * (std::abs(r2 - r1) + 1);
}

// How many cells a formula's f element stands for: an array formula or a data table is stored
// once, in its block's first cell, and is a formula in every cell of the block.
qint64 formulaCells(QByteArrayView tag) {
    const QByteArrayView type = attributeValue(tag, "t");
    if (type != "array" && type != "dataTable")
        return 1;
    return blockCells(attributeValue(tag, "ref"));
}

// A BIFF12 record header's number: 7 bits a byte, the high bit says another follows.
quint32 varint(ByteReader& reader, int most) {
    quint32 value = 0;
    for (int i = 0; i < most; ++i) {
        const quint8 byte = reader.u8();
        value |= quint32(byte & 0x7F) << (7 * i);
        if (!(byte & 0x80))
            return value;
    }
    return value;
}

constexpr quint32 kFirstFormulaRecord = 0x0008; // BrtFmlaString
constexpr quint32 kLastFormulaRecord = 0x000B;  // BrtFmlaError

const QString kTableNamespace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");

// LibreOffice's grid: a repetition beyond it is no real one.
constexpr qint64 kOdsRows = 1048576;
constexpr qint64 kOdsColumns = 16384;

// How often a row or cell stands for itself (number-rows-repeated, number-columns-repeated).
qint64 repeated(const QXmlStreamReader& reader, QLatin1StringView attribute, qint64 most) {
    const qint64 count = reader.attributes().value(kTableNamespace, attribute).toLongLong();
    return std::clamp<qint64>(count, 1, most);
}

} // namespace

int countSheetXmlFormulas(QByteArrayView xml) {
    qint64 formulas = 0;
    int depth = 0;      // elements open
    int cellDepth = -1; // depth inside the open c element
    qsizetype i = 0;
    while ((i = xml.indexOf('<', i)) >= 0) {
        const QByteArrayView rest = xml.sliced(i);
        if (rest.startsWith("<?")) {
            i = after(xml, "?>", i);
        } else if (rest.startsWith("<!--")) {
            i = after(xml, "-->", i);
        } else if (rest.startsWith("<![CDATA[")) {
            i = after(xml, "]]>", i);
        } else if (rest.startsWith("<!")) {
            i = after(xml, ">", i);
        } else if (rest.startsWith("</")) {
            if (depth == cellDepth)
                cellDepth = -1;
            depth = std::max(0, depth - 1);
            i = after(xml, ">", i);
        } else {
            qsizetype nameEnd = i + 1;
            while (nameEnd < xml.size() && !isNameEnd(xml[nameEnd]))
                ++nameEnd;
            const QByteArrayView name = localName(xml.sliced(i + 1, nameEnd - i - 1));
            const qsizetype end = tagEnd(xml, nameEnd);
            if (name == "f" && depth == cellDepth)
                formulas += formulaCells(xml.sliced(nameEnd, end - nameEnd));
            if (xml[end - 1] != '/') {
                ++depth;
                if (name == "c")
                    cellDepth = depth;
            }
            i = end + 1;
        }
    }
    return int(std::min<qint64>(formulas, std::numeric_limits<int>::max()));
}

int countSheetBinFormulas(QByteArrayView part) {
    ByteReader reader(part);
    int formulas = 0;
    while (!reader.atEnd()) {
        const quint32 type = varint(reader, 2);
        const quint32 size = varint(reader, 4);
        if (size > quint32(reader.remaining()))
            throw FormatError{QStringLiteral("ein Tabellenblatt endet mitten in einem Datensatz")};
        reader.skip(size);
        if (type >= kFirstFormulaRecord && type <= kLastFormulaRecord)
            ++formulas;
    }
    return formulas;
}

OpenDocumentCounts countOpenDocumentContent(const QByteArray& xml) {
    OpenDocumentCounts counts;
    QXmlStreamReader reader(xml);
    int depth = 0;
    int spreadsheetDepth = -1;
    qint64 rowRepeat = 1;
    qint64 formulas = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (depth == spreadsheetDepth)
                spreadsheetDepth = -1;
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QStringView name = reader.name();
        if (name == QLatin1String("spreadsheet")) {
            spreadsheetDepth = depth;
        } else if (reader.namespaceUri() != kTableNamespace) {
            continue;
        } else if (name == QLatin1String("table")) {
            counts.sheets += depth == spreadsheetDepth + 1 && spreadsheetDepth > 0 ? 1 : 0;
        } else if (name == QLatin1String("table-row")) {
            rowRepeat = repeated(reader, QLatin1String("number-rows-repeated"), kOdsRows);
        } else if (name == QLatin1String("table-cell") ||
                   name == QLatin1String("covered-table-cell")) {
            if (reader.attributes().hasAttribute(kTableNamespace, QStringLiteral("formula")))
                formulas += rowRepeat *
                            repeated(reader, QLatin1String("number-columns-repeated"), kOdsColumns);
        } else if (name == QLatin1String("table-source") ||
                   name == QLatin1String("cell-range-source") ||
                   name == QLatin1String("dde-link")) {
            ++counts.externalLinks;
        }
    }
    if (reader.hasError())
        throw FormatError{
            QStringLiteral("„content.xml“ ist kein gültiges XML (%1)").arg(reader.errorString())};
    counts.formulas = int(std::min<qint64>(formulas, std::numeric_limits<int>::max()));
    return counts;
}

} // namespace xlsfile
