#pragma once

#include "AutomationError.h"
#include "Dispatch.h"
#include "Session.h"
#include "Variant.h"

#include <span>

namespace lo {

[[noreturn]] void throwUnsupported(const QString& member);

// Base of every object this engine hands out. Each adapter lists its members in one table
// (static constexpr Member kMembers[]); a call runs inside the session's guard, which turns UNO
// failures into AutomationError and a lost engine into EngineLostError.
template <typename Self> class Adapter : public excel::Dispatch {
public:
    using Getter = excel::Variant (Self::*)(excel::Args&);
    using Setter = void (Self::*)(const excel::Args&, const excel::Variant&);
    struct Member {
        const char* name;
        Getter get;
        Setter put = nullptr;
    };

    excel::Variant invoke(const QString& member, excel::Args& args) override {
        const Member* m = find(member);
        if (!m || !m->get)
            throwUnsupported(member);
        Self& self = static_cast<Self&>(*this);
        return self.session().run([&] { return (self.*(m->get))(args); });
    }

    void put(const QString& member, const excel::Args& args, const excel::Variant& value) override {
        const Member* m = find(member);
        if (!m || !m->put)
            throwUnsupported(member);
        Self& self = static_cast<Self&>(*this);
        self.session().run([&] { (self.*(m->put))(args, value); });
    }

private:
    static const Member* find(const QString& member) {
        for (const Member& m : std::span(Self::kMembers)) {
            if (excel::isMember(member, m.name))
                return &m;
        }
        return nullptr;
    }
};

// Argument helpers: a required argument that is missing raises as in VBA.
const excel::Variant& requiredArg(const excel::Args& args, size_t index);
bool hasArg(const excel::Args& args, size_t index);
// Index argument of a collection: 1..count, else raises.
int collectionIndex(const excel::Variant& index, int count);
excel::Variant object(excel::DispatchPtr dispatch);

} // namespace lo
