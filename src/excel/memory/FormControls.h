#pragma once

#include <QString>

// The kinds of form controls a shape can be, and the sheet collection that lists each kind.
namespace memengine {

struct FormControl {
    const char* kind;       // as a description names it: "Button"
    const char* collection; // the sheet member: "Buttons"
};

inline constexpr FormControl kFormControls[] = {
    {"Button", "Buttons"},    {"CheckBox", "CheckBoxes"},        {"DropDown", "DropDowns"},
    {"ListBox", "ListBoxes"}, {"Spinner", "Spinners"},           {"Label", "Labels"},
    {"TextBox", "TextBoxes"}, {"OptionButton", "OptionButtons"}, {"GroupBox", "GroupBoxes"},
};

// The control kind a collection member lists ("" when it lists no form controls).
inline QString controlKindOf(const QString& collection) {
    for (const FormControl& c : kFormControls) {
        if (collection.compare(QLatin1String(c.collection), Qt::CaseInsensitive) == 0)
            return QLatin1String(c.kind);
    }
    return QString();
}

// The control kind as spelled in kFormControls, or "" when kind is none of them.
inline QString canonicalControlKind(const QString& kind) {
    for (const FormControl& c : kFormControls) {
        if (kind.compare(QLatin1String(c.kind), Qt::CaseInsensitive) == 0)
            return QLatin1String(c.kind);
    }
    return QString();
}

} // namespace memengine
