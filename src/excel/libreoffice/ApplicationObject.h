#pragma once

#include "Adapter.h"
#include "OpenWorkbooks.h"

namespace lo {

// Application: the engine itself. It owns the open workbooks.
class ApplicationObject : public Adapter<ApplicationObject> {
public:
    explicit ApplicationObject(std::shared_ptr<Session> session);
    Session& session() const { return *m_session; }

    excel::Variant visible(excel::Args&);
    void setVisible(const excel::Args&, const excel::Variant& value);
    excel::Variant displayAlerts(excel::Args&);
    void setDisplayAlerts(const excel::Args&, const excel::Variant& value);
    excel::Variant workbooks(excel::Args&);
    excel::Variant activeWorkbook(excel::Args&);
    excel::Variant activeWindow(excel::Args&);
    excel::Variant quit(excel::Args&);
    excel::Variant name(excel::Args&);
    excel::Variant version(excel::Args&);

    static constexpr Member kMembers[] = {
        {"ActiveWorkbook", &ApplicationObject::activeWorkbook},
        {"Workbooks", &ApplicationObject::workbooks},
        {"ActiveWindow", &ApplicationObject::activeWindow},
        {"Visible", &ApplicationObject::visible, &ApplicationObject::setVisible},
        {"DisplayAlerts", &ApplicationObject::displayAlerts, &ApplicationObject::setDisplayAlerts},
        {"Quit", &ApplicationObject::quit},
        {"Name", &ApplicationObject::name},
        {"Version", &ApplicationObject::version},
    };

private:
    std::shared_ptr<Session> m_session;
    std::shared_ptr<OpenWorkbooks> m_workbooks;
};

// Workbooks: the open workbooks; Add and Open.
class WorkbooksObject : public Adapter<WorkbooksObject> {
public:
    WorkbooksObject(std::shared_ptr<Session> session, std::shared_ptr<OpenWorkbooks> workbooks)
        : m_session(std::move(session)), m_workbooks(std::move(workbooks)) {}
    Session& session() const { return *m_session; }

    excel::Variant count(excel::Args&);
    excel::Variant item(excel::Args& args);
    excel::Variant add(excel::Args&);
    excel::Variant open(excel::Args& args);

    static constexpr Member kMembers[] = {
        {"Count", &WorkbooksObject::count},
        {"Item", &WorkbooksObject::item},
        {"Add", &WorkbooksObject::add},
        {"Open", &WorkbooksObject::open},
    };

private:
    std::shared_ptr<Session> m_session;
    std::shared_ptr<OpenWorkbooks> m_workbooks;
};

} // namespace lo
