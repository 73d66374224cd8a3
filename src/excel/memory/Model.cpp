#include "Model.h"

#include "Object.h"

namespace memengine {

using excel::Variant;

QString Node::text(const char* key) const {
    const Variant v = prop(key);
    return v.kind() == Variant::Kind::Text ? v.toString() : QString();
}

int Node::integer(const char* key, int fallback) const {
    const Variant v = prop(key);
    return v.kind() == Variant::Kind::Integer ? v.toInt() : fallback;
}

double Node::number(const char* key, double fallback) const {
    const Variant v = prop(key);
    if (v.kind() == Variant::Kind::Double || v.kind() == Variant::Kind::Integer)
        return v.toDouble();
    return fallback;
}

bool Node::flag(const char* key, bool fallback) const {
    const Variant v = prop(key);
    return v.kind() == Variant::Kind::Boolean ? v.toBool() : fallback;
}

QString renderValue(const Variant& value) {
    switch (value.kind()) {
    case Variant::Kind::Text:
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    case Variant::Kind::Integer:
        return QString::number(value.toInt());
    case Variant::Kind::Double:
        return QString::number(value.toDouble(), 'g', 15);
    case Variant::Kind::Error:
        return QStringLiteral("Error(%1)").arg(value.errorCode());
    case Variant::Kind::Object:
        if (const auto* object = dynamic_cast<const Object*>(value.object().get()))
            return object->path();
        return value.isNothing() ? QStringLiteral("Nothing") : QStringLiteral("Object");
    case Variant::Kind::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return Variant::kindName(value.kind());
    }
}

QString Call::text() const {
    QString result = path + QLatin1Char('.') + member;
    if (!args.empty()) {
        QStringList rendered;
        for (const Variant& arg : args)
            rendered.append(renderValue(arg));
        result += QLatin1Char('(') + rendered.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    if (isPut)
        result += QLatin1String(" = ") + renderValue(value);
    return result;
}

} // namespace memengine
