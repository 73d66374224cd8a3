#include "Object.h"

#include "AutomationError.h"
#include "Members.h"

namespace memengine {

using excel::Variant;

namespace {

const Member* find(const MemberTable& table, const QString& member) {
    for (const Member& m : table) {
        if (excel::isMember(member, m.name))
            return &m;
    }
    return nullptr;
}

bool reaches(const FailRule& rule, bool isPut) {
    return rule.access == FailRule::Access::Any || (rule.access == FailRule::Access::Put) == isPut;
}

} // namespace

void raise(const QString& message) {
    throw excel::AutomationError(
        message.isEmpty() ? QStringLiteral("Anwendungs- oder objektdefinierter Fehler") : message);
}

void unsupported(const QString& member) {
    throw excel::AutomationError(
        QStringLiteral("Objekt unterstützt diese Eigenschaft oder Methode nicht: %1").arg(member));
}

Variant Ctx::arg(size_t i) const {
    return i < args.size() ? args[i] : Variant::missing();
}

Variant Ctx::child(Target target, const Node* own) const {
    if (own)
        target.rules = own->fails;
    const QString key = member.toLower();
    for (const FailRule& rule : self.rules) {
        if (rule.member.size() > 1 && rule.member.front() == key) {
            FailRule inner = rule;
            inner.member.removeFirst();
            target.rules.append(inner);
        }
    }
    return makeObject(instance, std::move(target));
}

std::shared_ptr<Instance> Object::enter(const QString& member, const excel::Args& args, bool isPut,
                                        const Variant& value, const Member** found) const {
    std::shared_ptr<Instance> instance = m_instance.lock();
    if (!instance || !instance->alive)
        throw excel::EngineLostError(QStringLiteral("Die Tabellenkalkulation läuft nicht mehr."));
    *found = find(membersOf(m_target.kind), member);
    const QString name = *found ? QString::fromLatin1((*found)->name) : member;
    instance->calls.append(Call{m_target.path, name, args, isPut, value});

    const QString key = name.toLower();
    const int number = ++instance->callCounts[m_target.path + QLatin1Char('\n') + key +
                                              (isPut ? QLatin1String("=") : QLatin1String())];
    for (const FailRule& rule : m_target.rules) {
        if (rule.member.size() != 1 || rule.member.front() != key || !reaches(rule, isPut))
            continue;
        if (!rule.calls.isEmpty() && !rule.calls.contains(number))
            continue;
        if (rule.lost) {
            instance->alive = false;
            throw excel::EngineLostError(
                rule.message.isEmpty()
                    ? QStringLiteral("Die Tabellenkalkulation antwortet nicht mehr.")
                    : rule.message);
        }
        raise(rule.message);
    }
    return instance;
}

Variant Object::invoke(const QString& member, excel::Args& args) {
    const Member* found = nullptr;
    const std::shared_ptr<Instance> instance = enter(member, args, false, Variant(), &found);
    if (!found || !found->get)
        unsupported(member);
    Ctx ctx{instance, m_target, args, QString::fromLatin1(found->name)};
    return found->get(ctx);
}

void Object::put(const QString& member, const excel::Args& args, const Variant& value) {
    const Member* found = nullptr;
    const std::shared_ptr<Instance> instance = enter(member, args, true, value, &found);
    if (!found || !found->put)
        unsupported(member);
    excel::Args copy = args;
    Ctx ctx{instance, m_target, copy, QString::fromLatin1(found->name)};
    found->put(ctx, value);
}

Variant makeObject(const std::shared_ptr<Instance>& instance, Target target) {
    return Variant(std::make_shared<Object>(instance, std::move(target)));
}

const Target* targetOf(const Variant& value) {
    if (!value.isObject())
        return nullptr;
    const auto* object = dynamic_cast<const Object*>(value.object().get());
    return object ? &object->target() : nullptr;
}

} // namespace memengine
