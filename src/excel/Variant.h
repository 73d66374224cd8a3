#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace excel {

class Dispatch;
class Variant;

using DispatchPtr = std::shared_ptr<Dispatch>;
using Args = std::vector<Variant>;

// A late-bound automation value, modelled on the COM VARIANT that Excel's object model speaks.
// Member access on an object value (get/call/put) goes to the engine by name; any failure, also a
// conversion that is not possible, raises AutomationError.
class Variant {
public:
    enum class Kind { Empty, Null, Boolean, Integer, Double, Text, Error, Object, Array, Missing };

    Variant() = default;
    Variant(bool value);
    Variant(int value);
    Variant(double value);
    Variant(const QString& value);
    Variant(const char* utf8);
    Variant(DispatchPtr object);

    static Variant null();
    // The marker for an omitted argument (DISP_E_PARAMNOTFOUND in COM).
    static Variant missing();
    // An error value such as Excel's #DIV/0! (code 2007); codes follow Excel's CVErr numbers.
    static Variant error(int code);
    // A 2-D array, row-major, addressed 1-based as Excel's Range.Value arrays are.
    static Variant array(int rows, int columns, std::vector<Variant> cells);

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::Empty; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isError() const { return m_kind == Kind::Error; }
    bool isMissing() const { return m_kind == Kind::Missing; }
    bool isObject() const { return m_kind == Kind::Object; }
    bool isArray() const { return m_kind == Kind::Array; }
    // An object value that refers to no object (VB's Nothing).
    bool isNothing() const { return m_kind == Kind::Object && !m_object; }

    // Nearest whole number, halves to the even neighbour (12.5 -> 12, 13.5 -> 14); Empty -> 0,
    // True -> -1 as in COM. Null, errors, objects, arrays and non-numeric text raise.
    int toInt() const;
    double toDouble() const;
    // 0 is false, any other number true; Empty is false; "True"/"False" texts convert.
    bool toBool() const;
    // Empty -> ""; numbers in the user's locale; Booleans "True"/"False". Null, errors, objects
    // and arrays raise.
    QString toString() const;
    int errorCode() const;
    const DispatchPtr& object() const { return m_object; }

    int arrayRows() const;
    int arrayColumns() const;
    const Variant& at(int row, int column) const;

    // Late-bound member access. COM does not tell a property read from a method call, so get and
    // call are the same; invoke lets the engine write back by-reference arguments.
    Variant get(const QString& member, Args args = {}) const;
    Variant call(const QString& member, Args args = {}) const { return get(member, std::move(args)); }
    Variant invoke(const QString& member, Args& args) const;
    void put(const QString& member, const Variant& value, Args args = {}) const;

    // Name of the kind, for messages ("Empty", "Null", "Boolean", ...).
    static QString kindName(Kind kind);

private:
    Dispatch& target(const QString& member) const;

    Kind m_kind = Kind::Empty;
    bool m_bool = false;
    int m_int = 0;
    double m_double = 0.0;
    QString m_text;
    DispatchPtr m_object;
    std::shared_ptr<const std::vector<Variant>> m_cells;
    int m_rows = 0;
    int m_columns = 0;
};

// Rounds to the nearest whole number, halves to the even neighbour, as COM's conversion does.
// Raises AutomationError when the value lies outside the 32-bit range.
int roundHalfEven(double value);

} // namespace excel
