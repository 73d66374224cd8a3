#pragma once

#include "Variant.h"

namespace excel {

// One object of an engine's object model, reached by member name. Member names compare without
// regard to case, as in COM. A failing member raises AutomationError with the engine's message.
class Dispatch {
public:
    virtual ~Dispatch() = default;

    // Property read or method call; the engine may write back into by-reference arguments.
    virtual Variant invoke(const QString& member, Args& args) = 0;
    // Property write.
    virtual void put(const QString& member, const Args& args, const Variant& value) = 0;
};

// True when member names the given member, ignoring case.
inline bool isMember(const QString& member, const char* name) {
    return member.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace excel
