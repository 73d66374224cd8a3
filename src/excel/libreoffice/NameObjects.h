#pragma once

#include "Adapter.h"

#include <optional>
#include <vector>

namespace lo {

class Document;

// A defined name as the Names collection lists it: the names LibreOffice keeps (workbook and
// sheet scope) joined with the file's facts (macro type; names LibreOffice dropped).
struct NameEntry {
    QString localName;
    QString scopeSheet; // empty for workbook scope
    int macroType = -4142;
    bool inLibreOffice = false;

    // "Name", or "Tabelle1!Name" for a sheet's own name.
    QString excelName() const;
};

std::vector<NameEntry> definedNames(Document& document);

class NamesObject : public Adapter<NamesObject> {
public:
    explicit NamesObject(std::shared_ptr<Document> document) : m_document(std::move(document)) {}
    Session& session() const;

    excel::Variant count(excel::Args&);
    excel::Variant item(excel::Args& args);

    static constexpr Member kMembers[] = {
        {"Count", &NamesObject::count},
        {"Item", &NamesObject::item},
    };

private:
    // Read once per collection object: a report asks Item for every index, and the list is
    // read whole each time otherwise.
    const std::vector<NameEntry>& entries();

    std::shared_ptr<Document> m_document;
    std::optional<std::vector<NameEntry>> m_entries;
};

class NameObject : public Adapter<NameObject> {
public:
    NameObject(std::shared_ptr<Document> document, NameEntry entry)
        : m_document(std::move(document)), m_entry(std::move(entry)) {}
    Session& session() const;

    excel::Variant name(excel::Args&) { return m_entry.excelName(); }
    excel::Variant macroType(excel::Args&) { return m_entry.macroType; }
    excel::Variant refersToRange(excel::Args&);
    excel::Variant value(excel::Args&);

    static constexpr Member kMembers[] = {
        {"Name", &NameObject::name},
        {"MacroType", &NameObject::macroType},
        {"RefersToRange", &NameObject::refersToRange},
        {"Value", &NameObject::value},
        {"RefersTo", &NameObject::value},
    };

private:
    std::shared_ptr<Document> m_document;
    NameEntry m_entry;
};

excel::Variant namesObject(std::shared_ptr<Document> document);

} // namespace lo
