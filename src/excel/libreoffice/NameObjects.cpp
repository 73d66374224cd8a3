#include "NameObjects.h"

#include "AbsoluteReference.h"
#include "Document.h"
#include "RangeObject.h"

#include <algorithm>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeReferrer.hpp>
#include <com/sun/star/sheet/XNamedRange.hpp>
#include <QCollator>
#include <QHash>
#include <QRegularExpression>

namespace lo {

namespace {

Reference<css::sheet::XNamedRange> namedRange(Document& document, const NameEntry& entry) {
    const int scope = entry.scopeSheet.isEmpty() ? -1 : document.sheetIndex(entry.scopeSheet);
    if (!entry.inLibreOffice || (!entry.scopeSheet.isEmpty() && scope < 0))
        throw excel::AutomationError(
            QStringLiteral("LibreOffice kennt den Namen \"%1\" nicht.").arg(entry.excelName()));
    return Reference<css::sheet::XNamedRange>(
        document.namedRanges(scope)->getByName(toOUString(entry.localName)), UNO_QUERY_THROW);
}

QString quotedSheet(const QString& sheet) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
    if (plain.match(sheet).hasMatch())
        return sheet;
    return QLatin1Char('\'') + QString(sheet).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

} // namespace

QString NameEntry::excelName() const {
    return scopeSheet.isEmpty() ? localName
                                : quotedSheet(scopeSheet) + QLatin1Char('!') + localName;
}

std::vector<NameEntry> definedNames(Document& document) {
    std::vector<NameEntry> entries;
    // Scope and name, ignoring the name's case, to the entry's index: thousands of names are
    // joined in linear time.
    QHash<std::pair<QString, QString>, size_t> index;
    const auto key = [](const QString& name, const QString& scope) {
        return std::pair(scope, name.toCaseFolded());
    };
    if (const auto* facts = document.facts()) {
        for (const auto& name : facts->names) {
            NameEntry entry;
            entry.localName = name.name;
            if (name.sheetScope > 0 && name.sheetScope <= facts->sheets.size())
                entry.scopeSheet = facts->sheets[name.sheetScope - 1].name;
            entry.macroType = name.macroType;
            index.insert(key(entry.localName, entry.scopeSheet), entries.size());
            entries.push_back(entry);
        }
    }
    // sheet -1: the workbook's own names.
    const auto addFromLibreOffice = [&](int sheet) {
        const QString scope = sheet < 0 ? QString() : document.sheetName(sheet);
        for (const auto& n : document.namedRanges(sheet)->getElementNames()) {
            const QString name = toQString(n);
            if (const auto known = index.constFind(key(name, scope)); known != index.cend()) {
                entries[*known].inLibreOffice = true;
                continue;
            }
            NameEntry entry;
            entry.localName = name;
            entry.scopeSheet = scope;
            entry.inLibreOffice = true;
            entries.push_back(entry);
        }
    };
    for (int sheet = -1; sheet < document.sheetCount(); ++sheet)
        addFromLibreOffice(sheet);

    // Excel lists its names sorted by name, ignoring case.
    QCollator collator(QLocale::c());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(entries.begin(), entries.end(), [&](const NameEntry& a, const NameEntry& b) {
        const int byName = collator.compare(a.localName, b.localName);
        return byName != 0 ? byName < 0 : collator.compare(a.scopeSheet, b.scopeSheet) < 0;
    });
    return entries;
}

excel::Variant namesObject(std::shared_ptr<Document> document) {
    return object(std::make_shared<NamesObject>(std::move(document)));
}

Session& NamesObject::session() const {
    return m_document->session();
}

const std::vector<NameEntry>& NamesObject::entries() {
    if (!m_entries)
        m_entries = definedNames(*m_document);
    return *m_entries;
}

excel::Variant NamesObject::count(excel::Args&) {
    return static_cast<int>(entries().size());
}

excel::Variant NamesObject::item(excel::Args& args) {
    const excel::Variant& index = requiredArg(args, 0);
    const std::vector<NameEntry>& entries = this->entries();
    if (index.kind() == excel::Variant::Kind::Text) {
        for (const NameEntry& entry : entries) {
            if (entry.excelName().compare(index.toString(), Qt::CaseInsensitive) == 0)
                return object(std::make_shared<NameObject>(m_document, entry));
        }
        throw excel::AutomationError(
            QStringLiteral("Index außerhalb des gültigen Bereichs: kein Name \"%1\"")
                .arg(index.toString()));
    }
    const int i = collectionIndex(index, static_cast<int>(entries.size()));
    return object(std::make_shared<NameObject>(m_document, entries[i - 1]));
}

Session& NameObject::session() const {
    return m_document->session();
}

excel::Variant NameObject::refersToRange(excel::Args&) {
    const auto range = namedRange(*m_document, m_entry);
    // Most names are one absolute block: read from their text, without four more engine calls.
    if (const auto plain = absoluteReference(toQString(range->getContent()), m_document->grid())) {
        if (const int sheet = m_document->sheetIndex(plain->sheet); sheet >= 0)
            return rangeObject(m_document, sheet, plain->block);
    }
    const auto cells =
        Reference<css::sheet::XCellRangeReferrer>(range, UNO_QUERY_THROW)->getReferredCells();
    if (!cells.is())
        throw excel::AutomationError(
            QStringLiteral("Der Name \"%1\" bezieht sich auf keinen Zellbereich.")
                .arg(m_entry.excelName()));
    const auto a =
        Reference<css::sheet::XCellRangeAddressable>(cells, UNO_QUERY_THROW)->getRangeAddress();
    // LibreOffice stretches a whole column of an .xls to its own last row.
    return rangeObject(m_document, a.Sheet,
                       m_document->grid().clipped(excel::CellArea{a.StartRow + 1, a.StartColumn + 1,
                                                                  a.EndRow + 1, a.EndColumn + 1}));
}

excel::Variant NameObject::value(excel::Args&) {
    const auto range = namedRange(*m_document, m_entry);
    const QString content = toQString(range->getContent());
    const auto at = range->getReferencePosition();
    if (!content.contains(QLatin1String("$#REF!.")))
        return QLatin1Char('=') +
               m_document->formulaText().toExcel(content, at.Sheet, at.Row, at.Column);
    // A reference into a deleted sheet ("$#REF!.$A$1") cannot be parsed. It is parsed as a
    // reference into a sheet the content does not mention, whose name in the Excel text then
    // becomes "#REF!", as Excel shows it ("=SUM(Daten!A1,#REF!$A$1)").
    for (int i = 0; i < m_document->sheetCount(); ++i) {
        const QString stand = m_document->sheetName(i);
        if (content.contains(stand, Qt::CaseInsensitive))
            continue;
        QString quoted = stand;
        quoted.replace(QLatin1Char('\''), QLatin1String("''"));
        const QString parsed = m_document->formulaText().toExcel(
            QString(content).replace(QStringLiteral("$#REF!."),
                                     QStringLiteral("$'%1'.").arg(quoted)),
            at.Sheet, at.Row, at.Column);
        return QLatin1Char('=') +
               QString(parsed)
                   .replace(QStringLiteral("'%1'!").arg(quoted), QStringLiteral("#REF!"))
                   .replace(stand + QLatin1Char('!'), QStringLiteral("#REF!"));
    }
    return QLatin1Char('=') +
           QString(content).replace(QStringLiteral("$#REF!."), QStringLiteral("#REF!"));
}

} // namespace lo
