#pragma once

#include "Adapter.h"
#include "CodeModuleText.h"
#include "XlsFacts.h"

namespace lo {

class Document;

// Workbook.VBProject, served from the file: LibreOffice keeps no references and changes the
// modules' text on import. AddFromGuid adds to the engine's memory only.
class VBProjectObject : public Adapter<VBProjectObject> {
public:
    explicit VBProjectObject(std::shared_ptr<Document> document)
        : m_document(std::move(document)) {}
    Session& session() const;

    excel::Variant references(excel::Args&);
    excel::Variant vbComponents(excel::Args& args);

    static constexpr Member kMembers[] = {
        {"References", &VBProjectObject::references},
        {"VBComponents", &VBProjectObject::vbComponents},
    };

private:
    std::shared_ptr<Document> m_document;
};

class ReferencesObject : public Adapter<ReferencesObject> {
public:
    explicit ReferencesObject(std::shared_ptr<Document> document)
        : m_document(std::move(document)) {}
    Session& session() const;

    excel::Variant count(excel::Args&);
    excel::Variant item(excel::Args& args);
    excel::Variant addFromGuid(excel::Args& args);

    static constexpr Member kMembers[] = {
        {"Count", &ReferencesObject::count},
        {"Item", &ReferencesObject::item},
        {"AddFromGuid", &ReferencesObject::addFromGuid},
    };

private:
    std::vector<xlsfile::ReferenceFact> all() const;

    std::shared_ptr<Document> m_document;
};

class ReferenceObject : public Adapter<ReferenceObject> {
public:
    ReferenceObject(std::shared_ptr<Document> document, xlsfile::ReferenceFact reference)
        : m_document(std::move(document)), m_reference(std::move(reference)) {}
    Session& session() const;

    excel::Variant guid(excel::Args&) { return m_reference.guid; }
    excel::Variant name(excel::Args&) { return m_reference.name; }
    excel::Variant major(excel::Args&) { return m_reference.major; }
    excel::Variant minor(excel::Args&) { return m_reference.minor; }

    static constexpr Member kMembers[] = {
        {"Guid", &ReferenceObject::guid},
        {"Name", &ReferenceObject::name},
        {"Major", &ReferenceObject::major},
        {"Minor", &ReferenceObject::minor},
    };

private:
    std::shared_ptr<Document> m_document;
    xlsfile::ReferenceFact m_reference;
};

class VBComponentsObject : public Adapter<VBComponentsObject> {
public:
    explicit VBComponentsObject(std::shared_ptr<Document> document)
        : m_document(std::move(document)) {}
    Session& session() const;

    excel::Variant count(excel::Args&);
    excel::Variant item(excel::Args& args);

    static constexpr Member kMembers[] = {
        {"Count", &VBComponentsObject::count},
        {"Item", &VBComponentsObject::item},
    };

private:
    std::shared_ptr<Document> m_document;
};

class VBComponentObject : public Adapter<VBComponentObject> {
public:
    VBComponentObject(std::shared_ptr<Document> document, xlsfile::ModuleFact module)
        : m_document(std::move(document)), m_module(std::move(module)) {}
    Session& session() const;

    excel::Variant name(excel::Args&) { return m_module.name; }
    excel::Variant type(excel::Args&) { return m_module.type; }
    excel::Variant codeModule(excel::Args&);

    static constexpr Member kMembers[] = {
        {"Name", &VBComponentObject::name},
        {"Type", &VBComponentObject::type},
        {"CodeModule", &VBComponentObject::codeModule},
    };

private:
    std::shared_ptr<Document> m_document;
    xlsfile::ModuleFact m_module;
};

// CodeModule: answers as the VBA editor does for the module's text as stored in the file.
class CodeModuleObject : public Adapter<CodeModuleObject> {
public:
    CodeModuleObject(std::shared_ptr<Document> document, const QString& rawSource)
        : m_document(std::move(document)), m_text(vba::editorText(rawSource)) {}
    Session& session() const;

    excel::Variant countOfLines(excel::Args&) { return m_text.countOfLines(); }
    excel::Variant countOfDeclarationLines(excel::Args&) {
        return m_text.countOfDeclarationLines();
    }
    excel::Variant procOfLine(excel::Args& args);
    excel::Variant procStartLine(excel::Args& args);
    excel::Variant procBodyLine(excel::Args& args);
    excel::Variant procCountLines(excel::Args& args);
    excel::Variant lines(excel::Args& args);

    static constexpr Member kMembers[] = {
        {"CountOfLines", &CodeModuleObject::countOfLines},
        {"CountOfDeclarationLines", &CodeModuleObject::countOfDeclarationLines},
        {"ProcOfLine", &CodeModuleObject::procOfLine},
        {"ProcStartLine", &CodeModuleObject::procStartLine},
        {"ProcBodyLine", &CodeModuleObject::procBodyLine},
        {"ProcCountLines", &CodeModuleObject::procCountLines},
        {"Lines", &CodeModuleObject::lines},
    };

private:
    std::shared_ptr<Document> m_document;
    vba::CodeModuleText m_text;
};

// Raises with the reader's message when the file's VBA project could not be read.
excel::Variant vbProjectObject(std::shared_ptr<Document> document);

} // namespace lo
