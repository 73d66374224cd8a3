#include "OoxmlFacts.h"

#include "ByteReader.h"
#include "CellArea.h"
#include "CompoundFile.h"
#include "ErrorCode.h"
#include "FormatCodes.h"
#include "VbaProject.h"
#include "ZipPackage.h"

#include <QMap>
#include <QXmlStreamReader>

namespace xlsfile {

namespace {

struct Relationship {
    QString id;
    QString type;   // the last segment of the type URI: "worksheet", "vbaProject", ...
    QString target; // the part's name in the package, without leading slash
};

// Reads a part's XML; the callback sees each start element. A part that is missing is an empty
// document only when optional.
class PartReader {
public:
    PartReader(ZipPackage& package, const QString& part) : m_part(part) {
        const std::optional<QByteArray> bytes = package.readPart(part);
        if (!bytes)
            throw FormatError{QStringLiteral("der Teil „%1“ fehlt").arg(part)};
        m_bytes = *bytes;
        m_xml.addData(m_bytes);
    }
    QXmlStreamReader& xml() { return m_xml; }
    // The next start element, false at the end of the document.
    bool next() {
        while (!m_xml.atEnd()) {
            if (m_xml.readNext() == QXmlStreamReader::StartElement)
                return true;
        }
        if (m_xml.hasError()) {
            throw FormatError{QStringLiteral("„%1“ ist kein gültiges XML (Zeile %2: %3)")
                                  .arg(m_part)
                                  .arg(m_xml.lineNumber())
                                  .arg(m_xml.errorString())};
        }
        return false;
    }
    QString attribute(QStringView name) const {
        for (const QXmlStreamAttribute& a : m_xml.attributes()) {
            if (a.name() == name)
                return a.value().toString();
        }
        return {};
    }
    // The relationship id (r:id), in whatever namespace the package's flavour gives it.
    QString relationshipId() const {
        for (const QXmlStreamAttribute& a : m_xml.attributes()) {
            if (a.name() == QLatin1String("id") && a.namespaceUri().endsWith(u"relationships"))
                return a.value().toString();
        }
        return {};
    }
    bool flag(QStringView name) const {
        const QString value = attribute(name);
        return value == QLatin1String("1") || value == QLatin1String("true");
    }
    QString text() { return m_xml.readElementText(QXmlStreamReader::IncludeChildElements); }

private:
    QString m_part;
    QByteArray m_bytes;
    QXmlStreamReader m_xml;
};

QString folderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A target relative to the part's folder, "." and ".." resolved; an absolute one from the root.
QString resolved(const QString& folder, const QString& target) {
    QStringList parts;
    const QString path = target.startsWith(QLatin1Char('/')) ? target : folder + target;
    for (const QString& segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (segment != QLatin1String("."))
            parts << segment;
    }
    return parts.join(QLatin1Char('/'));
}

QString relationshipsPartOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return folderOf(part) + QStringLiteral("_rels/") + part.mid(slash + 1) +
           QStringLiteral(".rels");
}

std::vector<Relationship> relationshipsOf(ZipPackage& package, const QString& part) {
    std::vector<Relationship> relationships;
    const QString relsPart = relationshipsPartOf(part);
    if (!package.hasPart(relsPart))
        return relationships;
    PartReader reader(package, relsPart);
    while (reader.next()) {
        if (reader.xml().name() != QLatin1String("Relationship") ||
            reader.attribute(u"TargetMode") == QLatin1String("External"))
            continue;
        const QString type = reader.attribute(u"Type");
        relationships.push_back({reader.attribute(u"Id"), type.mid(type.lastIndexOf('/') + 1),
                                 resolved(folderOf(part), reader.attribute(u"Target"))});
    }
    return relationships;
}

const Relationship* relationshipOfType(const std::vector<Relationship>& relationships,
                                       QStringView type) {
    for (const Relationship& r : relationships) {
        if (r.type == type)
            return &r;
    }
    return nullptr;
}

SheetKind kindOf(const QString& type) {
    if (type == QLatin1String("chartsheet"))
        return SheetKind::Chart;
    if (type == QLatin1String("dialogsheet"))
        return SheetKind::Dialog;
    if (type == QLatin1String("xlMacrosheet") || type == QLatin1String("xlIntlMacrosheet"))
        return SheetKind::Macro;
    return SheetKind::Worksheet;
}

// "B12" → row 12, column 2, within OOXML's grid (XFD1048576); false for anything else.
bool cellReference(QStringView text, int& row, int& column) {
    qsizetype i = 0;
    column = 0;
    while (i < text.size() && text[i] >= u'A' && text[i] <= u'Z' && i < 3)
        column = column * 26 + (text[i++].unicode() - 'A' + 1);
    row = 0;
    const qsizetype digits = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && i - digits < 7)
        row = row * 10 + (text[i++].unicode() - '0');
    return i == text.size() && digits > 0 && i > digits && excel::kWideGrid.contains(row, column);
}

// Excel's XlMacroType from the name's flags, as the .xls reader gives it from fFunc, fOB, fProc.
int macroType(bool function, bool vbProcedure, bool xlm) {
    if (!function && !vbProcedure && !xlm)
        return -4142;
    if (vbProcedure)
        return 3;
    return function ? 1 : 2;
}

const QString kBuiltinPrefix = QStringLiteral("_xlnm.");

struct WorkbookPart {
    QString codeName;
    struct Sheet {
        QString name;
        int visibility;
        QString relationshipId;
    };
    QList<Sheet> sheets;
    QList<NameFact> names;
};

WorkbookPart readWorkbook(ZipPackage& package, const QString& part) {
    WorkbookPart workbook;
    PartReader reader(package, part);
    while (reader.next()) {
        const QStringView element = reader.xml().name();
        if (element == QLatin1String("workbookPr")) {
            workbook.codeName = reader.attribute(u"codeName");
        } else if (element == QLatin1String("sheet")) {
            const QString state = reader.attribute(u"state");
            workbook.sheets.append({reader.attribute(u"name"),
                                    state == QLatin1String("veryHidden") ? 2
                                    : state == QLatin1String("hidden")   ? 1
                                                                         : 0,
                                    reader.relationshipId()});
        } else if (element == QLatin1String("definedName")) {
            NameFact name;
            name.name = reader.attribute(u"name");
            const QString scope = reader.attribute(u"localSheetId");
            bool ok = false;
            const int local = scope.toInt(&ok);
            name.sheetScope = ok && local >= 0 && local < 65535 ? local + 1 : 0;
            name.macroType = macroType(reader.flag(u"function"), reader.flag(u"vbProcedure"),
                                       reader.flag(u"xlm"));
            name.hidden = reader.flag(u"hidden");
            name.builtin = name.name.startsWith(kBuiltinPrefix);
            if (name.builtin)
                name.name = name.name.mid(kBuiltinPrefix.size());
            name.hasFormula = !reader.text().trimmed().isEmpty();
            workbook.names.append(name);
        }
    }
    return workbook;
}

// The cell of a c element: its facts and its style index.
void readCell(PartReader& reader, int row, int column, SheetFact& sheet) {
    const QString type = reader.attribute(u"t");
    sheet.cellXfs.append({row, column, reader.attribute(u"s").toInt()});
    bool formula = false;
    QString value;
    bool hasValue = false;
    QXmlStreamReader& xml = reader.xml();
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("f")) {
            formula = true;
            xml.skipCurrentElement();
        } else if (xml.name() == QLatin1String("v")) {
            value = xml.readElementText();
            hasValue = true;
        } else {
            xml.skipCurrentElement();
        }
    }
    CellFact fact;
    fact.row = row;
    fact.column = column;
    if (type == QLatin1String("b")) {
        fact.kind = formula ? CellFact::CachedFormulaLogical : CellFact::LogicalConstant;
        fact.value = value.trimmed() == QLatin1String("1") ? 1 : 0;
    } else if (type == QLatin1String("e")) {
        fact.kind = formula ? CellFact::CachedFormulaError : CellFact::ErrorConstant;
        fact.value = excel::errorCode(value.trimmed());
        if (fact.value == 0)
            return; // an error text Excel does not know
    } else if (!formula || !hasValue) {
        return;
    } else if (type == QLatin1String("str")) {
        fact.kind = CellFact::CachedFormulaText;
        fact.text = value;
    } else if (type.isEmpty() || type == QLatin1String("n")) {
        bool ok = false;
        fact.number = value.trimmed().toDouble(&ok);
        if (!ok)
            return;
        fact.kind = CellFact::CachedFormulaNumber;
    } else {
        return;
    }
    sheet.cells.append(fact);
}

// The sheet part's code name and, for a worksheet, its cells.
void readSheetPart(ZipPackage& package, const QString& part, SheetFact& sheet) {
    PartReader reader(package, part);
    int row = 0;
    int column = 0;
    while (reader.next()) {
        const QStringView element = reader.xml().name();
        if (element == QLatin1String("sheetPr")) {
            sheet.codeName = reader.attribute(u"codeName");
        } else if (element == QLatin1String("row")) {
            const int given = reader.attribute(u"r").toInt();
            row = given >= 1 && given <= excel::kWideGrid.rows ? given : row + 1;
            column = 0;
        } else if (element == QLatin1String("c")) {
            int cellRow = 0;
            int cellColumn = 0;
            if (cellReference(reader.attribute(u"r"), cellRow, cellColumn)) {
                row = cellRow;
                column = cellColumn;
            } else {
                ++column;
            }
            if (excel::kWideGrid.contains(row, column))
                readCell(reader, row, column, sheet);
        }
    }
}

QStringList readXfFormats(ZipPackage& package, const QString& part) {
    QMap<int, QString> formats;
    QList<int> xfFormatIndexes;
    PartReader reader(package, part);
    bool inCellXfs = false;
    while (reader.next()) {
        const QStringView element = reader.xml().name();
        if (element == QLatin1String("numFmt")) {
            formats.insert(reader.attribute(u"numFmtId").toInt(), reader.attribute(u"formatCode"));
        } else if (element == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (element == QLatin1String("cellStyleXfs") ||
                   element == QLatin1String("cellStyles")) {
            inCellXfs = false;
        } else if (element == QLatin1String("xf") && inCellXfs) {
            xfFormatIndexes.append(reader.attribute(u"numFmtId").toInt());
        }
    }
    return xfFormatCodes(xfFormatIndexes, formats);
}

void readVba(ZipPackage& package, const QString& part, XlsFacts& facts) {
    const std::optional<QByteArray> bytes = package.readPart(part);
    facts.hasVbaProject = bytes.has_value();
    if (!bytes)
        return;
    readVbaInto(facts, [&](const QStringList& documentCodeNames) {
        CompoundFile file(*bytes);
        return readVbaProject(file, documentCodeNames, {});
    });
}

} // namespace

XlsFacts readOoxmlFacts(const QByteArray& bytes) {
    try {
        ZipPackage package(bytes);
        const std::vector<Relationship> root = relationshipsOf(package, QString());
        const Relationship* office = relationshipOfType(root, u"officeDocument");
        if (!office)
            throw FormatError{QStringLiteral("das Paket nennt kein Dokument")};
        const QString workbookPart = office->target;
        const WorkbookPart workbook = readWorkbook(package, workbookPart);
        const std::vector<Relationship> related = relationshipsOf(package, workbookPart);

        XlsFacts facts;
        facts.workbookCodeName = workbook.codeName;
        facts.names = workbook.names;
        for (const WorkbookPart::Sheet& sheet : workbook.sheets) {
            SheetFact fact;
            fact.name = sheet.name;
            fact.visibility = sheet.visibility;
            for (const Relationship& r : related) {
                if (r.id != sheet.relationshipId)
                    continue;
                fact.kind = kindOf(r.type);
                if (package.hasPart(r.target))
                    readSheetPart(package, r.target, fact);
            }
            facts.sheets.append(fact);
        }
        if (const Relationship* styles = relationshipOfType(related, u"styles");
            styles && package.hasPart(styles->target))
            facts.xfFormats = readXfFormats(package, styles->target);
        if (const Relationship* vba = relationshipOfType(related, u"vbaProject"))
            readVba(package, vba->target, facts);
        return facts;
    } catch (const FormatError& error) {
        throw XlsFileError::damaged(error.detail);
    }
}

} // namespace xlsfile
