#pragma once

#include "CellArea.h"
#include "Dispatch.h"
#include "Model.h"

#include <memory>
#include <vector>

namespace memengine {

// What one automation object stands for.
struct Target {
    Kind kind = Kind::Application;
    NodePtr node;         // its state; for ranges, outlines and collections the node they belong to
    excel::CellArea area; // ranges
    QString list;         // collections: the lower-case collection name on node
    QString path;         // how the call log names it; also the key of its call counters
    QList<FailRule> rules; // the fail rules that reach this object
};

// What a member handler gets.
struct Ctx {
    const std::shared_ptr<Instance>& instance;
    const Target& self;
    excel::Args& args;
    QString member; // as the member table spells it

    // Argument i (0-based), Missing when not given.
    excel::Variant arg(size_t i) const;
    // Makes target an automation object reached through this member: the rules of own (the
    // node the object is) and the rules aimed through this member at it go along.
    excel::Variant child(Target target, const Node* own = nullptr) const;
};

using Getter = excel::Variant (*)(Ctx&);
using Putter = void (*)(Ctx&, const excel::Variant&);

struct Member {
    const char* name;
    Getter get = nullptr;
    Putter put = nullptr;
};

// An object of the in-memory model as the automation layer sees it: logs every call, applies the
// fail rules, then answers through the member table of its kind.
class Object : public excel::Dispatch {
public:
    Object(std::weak_ptr<Instance> instance, Target target)
        : m_instance(std::move(instance)), m_target(std::move(target)) {}

    excel::Variant invoke(const QString& member, excel::Args& args) override;
    void put(const QString& member, const excel::Args& args, const excel::Variant& value) override;

    const QString& path() const { return m_target.path; }
    const Target& target() const { return m_target; }

private:
    std::shared_ptr<Instance> enter(const QString& member, const excel::Args& args, bool isPut,
                                    const excel::Variant& value, const Member** found) const;

    std::weak_ptr<Instance> m_instance;
    Target m_target;
};

excel::Variant makeObject(const std::shared_ptr<Instance>& instance, Target target);

// The Target behind an automation value of this engine, or nullptr.
const Target* targetOf(const excel::Variant& value);

// Raises the generic failure of Excel's object model.
[[noreturn]] void raise(const QString& message = QString());
// Raises for a member the object does not have.
[[noreturn]] void unsupported(const QString& member);

} // namespace memengine
