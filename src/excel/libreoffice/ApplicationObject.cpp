#include "ApplicationObject.h"

#include "Document.h"
#include "DocumentLoader.h"
#include "DocumentWindow.h"
#include "ProfileSetup.h"
#include "WindowObjects.h"
#include "WorkbookObject.h"

namespace lo {

ApplicationObject::ApplicationObject(std::shared_ptr<Session> session)
    : m_session(std::move(session)), m_workbooks(std::make_shared<OpenWorkbooks>()) {
    m_session->whenEnding([workbooks = std::weak_ptr<OpenWorkbooks>(m_workbooks)] {
        if (const auto open = workbooks.lock())
            open->releaseAll();
    });
}

excel::Variant ApplicationObject::visible(excel::Args&) {
    return m_workbooks->visible;
}

void ApplicationObject::setVisible(const excel::Args&, const excel::Variant& value) {
    m_workbooks->visible = value.toBool();
    setWindowsVisible(*m_workbooks, m_workbooks->visible);
}

excel::Variant ApplicationObject::displayAlerts(excel::Args&) {
    return m_workbooks->displayAlerts;
}

void ApplicationObject::setDisplayAlerts(const excel::Args&, const excel::Variant& value) {
    m_workbooks->displayAlerts = value.toBool();
}

excel::Variant ApplicationObject::workbooks(excel::Args&) {
    return object(std::make_shared<WorkbooksObject>(m_session, m_workbooks));
}

excel::Variant ApplicationObject::activeWorkbook(excel::Args&) {
    const auto document = m_workbooks->active();
    if (!document)
        return excel::Variant(excel::DispatchPtr());
    return workbookObject(document);
}

excel::Variant ApplicationObject::activeWindow(excel::Args&) {
    return windowObject(m_workbooks->active());
}

excel::Variant ApplicationObject::name(excel::Args&) {
    return QStringLiteral("LibreOffice Calc");
}

excel::Variant ApplicationObject::version(excel::Args&) {
    return installedVersion(m_session->options().program);
}

excel::Variant ApplicationObject::quit(excel::Args&) {
    m_session->run([&] { m_workbooks->closeAll(); });
    m_session->quit();
    return excel::Variant();
}

excel::Variant WorkbooksObject::count(excel::Args&) {
    return static_cast<int>(m_workbooks->documents().size());
}

excel::Variant WorkbooksObject::item(excel::Args& args) {
    const excel::Variant& index = requiredArg(args, 0);
    const auto documents = m_workbooks->documents();
    if (index.kind() == excel::Variant::Kind::Text) {
        for (const auto& document : documents) {
            if (document->name().compare(index.toString(), Qt::CaseInsensitive) == 0)
                return workbookObject(document);
        }
        throw excel::AutomationError(QStringLiteral("Index außerhalb des gültigen Bereichs"));
    }
    const int i = collectionIndex(index, static_cast<int>(documents.size()));
    return workbookObject(documents[i - 1]);
}

excel::Variant WorkbooksObject::add(excel::Args&) {
    return workbookObject(addWorkbook(*m_session, *m_workbooks));
}

excel::Variant WorkbooksObject::open(excel::Args& args) {
    return workbookObject(openWorkbook(*m_session, *m_workbooks, requiredArg(args, 0).toString()));
}

} // namespace lo
