#include "Variant.h"

#include "AutomationError.h"
#include "Dispatch.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace excel {

namespace {

[[noreturn]] void cannotConvert(Variant::Kind from, const char* to) {
    throw AutomationError(QStringLiteral("Typen unverträglich: %1 kann nicht in %2 umgewandelt werden")
                              .arg(Variant::kindName(from), QLatin1String(to)));
}

bool parseNumber(const QString& text, double* value) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    *value = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        *value = QLocale::c().toDouble(trimmed, &ok);
    return ok;
}

} // namespace

Variant::Variant(bool value) : m_kind(Kind::Boolean), m_bool(value) {}
Variant::Variant(int value) : m_kind(Kind::Integer), m_int(value) {}
Variant::Variant(double value) : m_kind(Kind::Double), m_double(value) {}
Variant::Variant(const QString& value) : m_kind(Kind::Text), m_text(value) {}
Variant::Variant(const char* utf8) : m_kind(Kind::Text), m_text(QString::fromUtf8(utf8)) {}
Variant::Variant(DispatchPtr object) : m_kind(Kind::Object), m_object(std::move(object)) {}

Variant Variant::null() {
    Variant v;
    v.m_kind = Kind::Null;
    return v;
}

Variant Variant::missing() {
    Variant v;
    v.m_kind = Kind::Missing;
    return v;
}

Variant Variant::error(int code) {
    Variant v;
    v.m_kind = Kind::Error;
    v.m_int = code;
    return v;
}

Variant Variant::array(int rows, int columns, std::vector<Variant> cells) {
    if (rows < 0 || columns < 0 || static_cast<size_t>(rows) * columns != cells.size())
        throw AutomationError(QStringLiteral("Ungültige Feldgröße"));
    Variant v;
    v.m_kind = Kind::Array;
    v.m_rows = rows;
    v.m_columns = columns;
    v.m_cells = std::make_shared<const std::vector<Variant>>(std::move(cells));
    return v;
}

int roundHalfEven(double value) {
    if (!std::isfinite(value))
        throw AutomationError(QStringLiteral("Überlauf"));
    const double rounded = std::nearbyint(value); // default rounding mode: to nearest, ties to even
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        throw AutomationError(QStringLiteral("Überlauf"));
    return static_cast<int>(rounded);
}

int Variant::toInt() const {
    switch (m_kind) {
    case Kind::Empty:
        return 0;
    case Kind::Boolean:
        return m_bool ? -1 : 0;
    case Kind::Integer:
        return m_int;
    case Kind::Double:
        return roundHalfEven(m_double);
    case Kind::Text: {
        double value = 0;
        if (!parseNumber(m_text, &value))
            cannotConvert(m_kind, "Integer");
        return roundHalfEven(value);
    }
    default:
        cannotConvert(m_kind, "Integer");
    }
}

double Variant::toDouble() const {
    switch (m_kind) {
    case Kind::Empty:
        return 0.0;
    case Kind::Boolean:
        return m_bool ? -1.0 : 0.0;
    case Kind::Integer:
        return m_int;
    case Kind::Double:
        return m_double;
    case Kind::Text: {
        double value = 0;
        if (!parseNumber(m_text, &value))
            cannotConvert(m_kind, "Double");
        return value;
    }
    default:
        cannotConvert(m_kind, "Double");
    }
}

bool Variant::toBool() const {
    switch (m_kind) {
    case Kind::Empty:
        return false;
    case Kind::Boolean:
        return m_bool;
    case Kind::Integer:
        return m_int != 0;
    case Kind::Double:
        return m_double != 0.0;
    case Kind::Text: {
        const QString t = m_text.trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("Wahr"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("Falsch"), Qt::CaseInsensitive) == 0)
            return false;
        double value = 0;
        if (!parseNumber(t, &value))
            cannotConvert(m_kind, "Boolean");
        return value != 0.0;
    }
    default:
        cannotConvert(m_kind, "Boolean");
    }
}

QString Variant::toString() const {
    switch (m_kind) {
    case Kind::Empty:
        return QString();
    case Kind::Boolean:
        return m_bool ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Integer:
        return QString::number(m_int);
    case Kind::Double: {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(m_double, 'g', 15);
    }
    case Kind::Text:
        return m_text;
    default:
        cannotConvert(m_kind, "String");
    }
}

int Variant::errorCode() const {
    if (m_kind != Kind::Error)
        cannotConvert(m_kind, "Error");
    return m_int;
}

int Variant::arrayRows() const {
    if (m_kind != Kind::Array)
        cannotConvert(m_kind, "Array");
    return m_rows;
}

int Variant::arrayColumns() const {
    if (m_kind != Kind::Array)
        cannotConvert(m_kind, "Array");
    return m_columns;
}

const Variant& Variant::at(int row, int column) const {
    if (m_kind != Kind::Array)
        cannotConvert(m_kind, "Array");
    if (row < 1 || row > m_rows || column < 1 || column > m_columns)
        throw AutomationError(QStringLiteral("Index außerhalb des gültigen Bereichs"));
    return (*m_cells)[static_cast<size_t>(row - 1) * m_columns + (column - 1)];
}

Dispatch& Variant::target(const QString& member) const {
    if (m_kind != Kind::Object)
        throw AutomationError(QStringLiteral("Objekt erforderlich (%1 bei %2)")
                                  .arg(member, kindName(m_kind)));
    if (!m_object)
        throw AutomationError(
            QStringLiteral("Objektvariable nicht festgelegt (%1)").arg(member));
    return *m_object;
}

Variant Variant::get(const QString& member, Args args) const {
    return target(member).invoke(member, args);
}

Variant Variant::invoke(const QString& member, Args& args) const {
    return target(member).invoke(member, args);
}

void Variant::put(const QString& member, const Variant& value, Args args) const {
    target(member).put(member, args, value);
}

QString Variant::kindName(Kind kind) {
    switch (kind) {
    case Kind::Empty:
        return QStringLiteral("Empty");
    case Kind::Null:
        return QStringLiteral("Null");
    case Kind::Boolean:
        return QStringLiteral("Boolean");
    case Kind::Integer:
        return QStringLiteral("Integer");
    case Kind::Double:
        return QStringLiteral("Double");
    case Kind::Text:
        return QStringLiteral("String");
    case Kind::Error:
        return QStringLiteral("Error");
    case Kind::Object:
        return QStringLiteral("Object");
    case Kind::Array:
        return QStringLiteral("Array");
    case Kind::Missing:
        return QStringLiteral("Missing");
    }
    return QString();
}

} // namespace excel
