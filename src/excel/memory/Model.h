#pragma once

#include "Variant.h"

#include <map>
#include <memory>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

// The state of the in-memory engine: one generic node per described object (application,
// workbook, sheet, cell, name, shape, series, reference, component), the open workbooks and the
// call log. What a node answers is decided by the member table of the kind it is viewed as.
namespace memengine {

enum class Kind {
    Application,
    Workbooks,
    Workbook,
    Worksheet,
    ChartSheet,
    DialogSheet,
    MacroSheet,
    Collection,
    Item, // an entry of a collection that is only counted
    Outline,
    Range,
    RangeRows,
    RangeColumns,
    Validation,
    Cell,
    Name,
    ChartTitle,
    Characters,
    Series,
    Shape,
    Control,
    Window,
    Pane,
    VBProject,
    References,
    Reference,
    Component,
    CodeModule,
};

inline bool isSheet(Kind kind) {
    return kind == Kind::Worksheet || kind == Kind::ChartSheet || kind == Kind::DialogSheet ||
           kind == Kind::MacroSheet;
}
// Sheets with cells: worksheets and Excel 4 macro sheets.
inline bool hasCells(Kind kind) {
    return kind == Kind::Worksheet || kind == Kind::MacroSheet;
}

// Makes a member fail, optionally only on given call numbers of that member on that object.
struct FailRule {
    enum class Access { Any, Get, Put };
    QStringList member; // lower case; more than one part reaches a child ("usedrange.rows.count")
    QList<int> calls;   // 1-based call numbers that fail; empty: every call
    Access access = Access::Any;
    QString message;
    bool lost = false; // the engine dies with this failure
};

struct Node;
using NodePtr = std::shared_ptr<Node>;

// A node's properties by lower-case name. A node has only a handful, and a sheet may have many
// thousand cells, so a short list beats a hash table in size and in speed.
class Properties {
public:
    const excel::Variant* find(const char* key) const {
        for (const auto& [name, value] : m_entries) {
            if (name == key)
                return &value;
        }
        return nullptr;
    }
    bool contains(const char* key) const { return find(key) != nullptr; }
    excel::Variant value(const char* key) const {
        const excel::Variant* v = find(key);
        return v ? *v : excel::Variant();
    }
    void insert(const char* key, const excel::Variant& value) {
        for (auto& [name, v] : m_entries) {
            if (name == key) {
                v = value;
                return;
            }
        }
        m_entries.emplace_back(key, value);
    }

private:
    std::vector<std::pair<std::string, excel::Variant>> m_entries;
};

struct Node {
    explicit Node(Kind k) : kind(k) {}

    Kind kind;
    Properties props;
    QHash<QString, QList<NodePtr>> lists; // lower-case collection name -> entries
    QHash<QString, int> counts;           // lower-case collection name -> Count, when only counted
    QHash<QString, NodePtr> links;        // object-valued state: active sheet, selected shape, ...
    QList<FailRule> fails;
    Node* parent = nullptr;

    // Sheets only: described cells by (row, column), and row heights / column widths in points
    // that differ from the standard.
    std::map<std::pair<int, int>, NodePtr> cells;
    QMap<int, double> rowHeights;
    QMap<int, double> columnWidths;

    excel::Variant prop(const char* key) const { return props.value(key); }
    QString text(const char* key) const;
    int integer(const char* key, int fallback = 0) const;
    double number(const char* key, double fallback = 0.0) const;
    bool flag(const char* key, bool fallback = false) const;
    void set(const char* key, const excel::Variant& value) { props.insert(key, value); }
};

// One member call as the engine received it.
struct Call {
    QString path;   // the object, e.g. "[Mappe1.xls]Tabelle1" or "Application"
    QString member; // as the member table spells it
    excel::Args args;
    bool isPut = false;
    excel::Variant value; // the written value of a put

    // "[Mappe1.xls]Tabelle1.Unprotect(\"\")", "Application.DisplayAlerts = False".
    QString text() const;
};

// Renders a value the way the call log shows it: texts quoted, numbers in C locale.
QString renderValue(const excel::Variant& value);

// One running engine.
struct Instance {
    bool alive = true;
    NodePtr application;
    QHash<QString, QByteArray> files; // registered workbook descriptions by path
    int blankWorkbooks = 0;           // how many blank workbooks were added so far
    QList<Call> calls;
    QHash<QString, int> callCounts; // object path + member + access -> calls so far
};

} // namespace memengine
