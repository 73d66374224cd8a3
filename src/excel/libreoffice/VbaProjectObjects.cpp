#include "VbaProjectObjects.h"

#include "Document.h"

namespace lo {

namespace {

// What Excel 2003 gives a workbook without macros.
const std::vector<xlsfile::ReferenceFact>& defaultReferences() {
    static const std::vector<xlsfile::ReferenceFact> references = {
        {QStringLiteral("VBA"), QStringLiteral("{000204EF-0000-0000-C000-000000000046}"), 4, 0},
        {QStringLiteral("Excel"), QStringLiteral("{00020813-0000-0000-C000-000000000046}"), 1, 5},
        {QStringLiteral("stdole"), QStringLiteral("{00020430-0000-0000-C000-000000000046}"), 2, 0},
        {QStringLiteral("Office"), QStringLiteral("{2DF8D04C-5BFA-101B-BDE5-00AA0044DE52}"), 2, 3},
    };
    return references;
}

QString libraryName(const QString& guid) {
    if (guid.compare(QLatin1String("{0002E157-0000-0000-C000-000000000046}"),
                     Qt::CaseInsensitive) == 0)
        return QStringLiteral("VBIDE");
    for (const auto& known : defaultReferences()) {
        if (known.guid.compare(guid, Qt::CaseInsensitive) == 0)
            return known.name;
    }
    return QString();
}

const std::vector<xlsfile::ModuleFact> modulesOf(const Document& document) {
    const auto* facts = document.facts();
    if (!facts || !facts->hasVbaProject)
        return {};
    return {facts->modules.begin(), facts->modules.end()};
}

vba::ProcKind procKind(const excel::Args& args, size_t index) {
    const int kind = hasArg(args, index) ? args[index].toInt() : 0;
    if (kind < 0 || kind > 3)
        throw excel::AutomationError(QStringLiteral("Ungültiger Prozedurtyp %1").arg(kind));
    return static_cast<vba::ProcKind>(kind);
}

template <typename F> excel::Variant editorAnswer(F&& ask) {
    try {
        return ask();
    } catch (const vba::CodeModuleError& e) {
        throw excel::AutomationError(e.message());
    }
}

} // namespace

excel::Variant vbProjectObject(std::shared_ptr<Document> document) {
    if (const auto* facts = document->facts(); facts && !facts->vbaProblem.isEmpty())
        throw excel::AutomationError(facts->vbaProblem);
    return object(std::make_shared<VBProjectObject>(std::move(document)));
}

Session& VBProjectObject::session() const {
    return m_document->session();
}

excel::Variant VBProjectObject::references(excel::Args&) {
    return object(std::make_shared<ReferencesObject>(m_document));
}

excel::Variant VBProjectObject::vbComponents(excel::Args& args) {
    excel::Variant components = object(std::make_shared<VBComponentsObject>(m_document));
    if (hasArg(args, 0))
        return components.get(QStringLiteral("Item"), {args[0]});
    return components;
}

Session& ReferencesObject::session() const {
    return m_document->session();
}

std::vector<xlsfile::ReferenceFact> ReferencesObject::all() const {
    std::vector<xlsfile::ReferenceFact> references;
    if (const auto* facts = m_document->facts(); facts && facts->hasVbaProject)
        references.assign(facts->references.begin(), facts->references.end());
    else
        references = defaultReferences();
    const auto& added = m_document->addedReferences();
    references.insert(references.end(), added.begin(), added.end());
    return references;
}

excel::Variant ReferencesObject::count(excel::Args&) {
    return static_cast<int>(all().size());
}

excel::Variant ReferencesObject::item(excel::Args& args) {
    const auto references = all();
    const int i = collectionIndex(requiredArg(args, 0), static_cast<int>(references.size()));
    return object(std::make_shared<ReferenceObject>(m_document, references[i - 1]));
}

excel::Variant ReferencesObject::addFromGuid(excel::Args& args) {
    const QString guid = requiredArg(args, 0).toString().toUpper();
    const int major = requiredArg(args, 1).toInt();
    const int minor = requiredArg(args, 2).toInt();
    for (const auto& reference : all()) {
        if (reference.guid.compare(guid, Qt::CaseInsensitive) == 0)
            throw excel::AutomationError(
                QStringLiteral("Name steht in Konflikt mit vorhandenem Modul, Projekt oder "
                               "vorhandener Objektbibliothek"));
    }
    xlsfile::ReferenceFact reference{libraryName(guid), guid, major, minor};
    m_document->addedReferences().push_back(reference);
    return object(std::make_shared<ReferenceObject>(m_document, reference));
}

Session& ReferenceObject::session() const {
    return m_document->session();
}

Session& VBComponentsObject::session() const {
    return m_document->session();
}

excel::Variant VBComponentsObject::count(excel::Args&) {
    return static_cast<int>(modulesOf(*m_document).size());
}

excel::Variant VBComponentsObject::item(excel::Args& args) {
    const auto modules = modulesOf(*m_document);
    const excel::Variant& index = requiredArg(args, 0);
    if (index.kind() == excel::Variant::Kind::Text) {
        for (const auto& module : modules) {
            if (module.name.compare(index.toString(), Qt::CaseInsensitive) == 0)
                return object(std::make_shared<VBComponentObject>(m_document, module));
        }
        throw excel::AutomationError(QStringLiteral("Index außerhalb des gültigen Bereichs"));
    }
    const int i = collectionIndex(index, static_cast<int>(modules.size()));
    return object(std::make_shared<VBComponentObject>(m_document, modules[i - 1]));
}

Session& VBComponentObject::session() const {
    return m_document->session();
}

excel::Variant VBComponentObject::codeModule(excel::Args&) {
    return object(std::make_shared<CodeModuleObject>(m_document, m_module.source));
}

Session& CodeModuleObject::session() const {
    return m_document->session();
}

excel::Variant CodeModuleObject::procOfLine(excel::Args& args) {
    return editorAnswer([&] {
        vba::ProcKind kind = vba::ProcKind::Proc;
        const QString name = m_text.procOfLine(requiredArg(args, 0).toInt(), &kind);
        // The kind goes back by reference.
        if (args.size() > 1)
            args[1] = static_cast<int>(kind);
        return excel::Variant(name);
    });
}

excel::Variant CodeModuleObject::procStartLine(excel::Args& args) {
    return editorAnswer([&] {
        return excel::Variant(
            m_text.procStartLine(requiredArg(args, 0).toString(), procKind(args, 1)));
    });
}

excel::Variant CodeModuleObject::procBodyLine(excel::Args& args) {
    return editorAnswer([&] {
        return excel::Variant(
            m_text.procBodyLine(requiredArg(args, 0).toString(), procKind(args, 1)));
    });
}

excel::Variant CodeModuleObject::procCountLines(excel::Args& args) {
    return editorAnswer([&] {
        return excel::Variant(
            m_text.procCountLines(requiredArg(args, 0).toString(), procKind(args, 1)));
    });
}

excel::Variant CodeModuleObject::lines(excel::Args& args) {
    return editorAnswer([&] {
        return excel::Variant(
            m_text.lines(requiredArg(args, 0).toInt(), requiredArg(args, 1).toInt()));
    });
}

} // namespace lo
