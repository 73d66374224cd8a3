#pragma once

#include "Adapter.h"

#include <memory>

namespace lo {

class Session;

// A collection the reports only count (Comments, CustomViews, ...): Count, and Item raising,
// since nothing in it is served.
class CountedCollection : public Adapter<CountedCollection> {
public:
    CountedCollection(std::shared_ptr<Session> session, int count)
        : m_session(std::move(session)), m_count(count) {}
    Session& session() const { return *m_session; }

    excel::Variant count(excel::Args&) { return m_count; }
    excel::Variant item(excel::Args& args);

    static constexpr Member kMembers[] = {
        {"Count", &CountedCollection::count},
        {"Item", &CountedCollection::item},
    };

private:
    std::shared_ptr<Session> m_session;
    int m_count;
};

excel::Variant countedCollection(std::shared_ptr<Session> session, int count);

} // namespace lo
