#include "FormatCodes.h"

#include <array>

namespace xlsfile {

namespace {

struct Builtin {
    int index;
    const char* code;
};

// As an English (US) Excel shows them in the format dialog.
constexpr std::array<Builtin, 36> kBuiltins = {{
    {0, "General"},
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {5, "\"$\"#,##0_);(\"$\"#,##0)"},
    {6, "\"$\"#,##0_);[Red](\"$\"#,##0)"},
    {7, "\"$\"#,##0.00_);(\"$\"#,##0.00)"},
    {8, "\"$\"#,##0.00_);[Red](\"$\"#,##0.00)"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {12, "# ?/?"},
    {13, "# ?\?/?\?"},
    {14, "m/d/yyyy"},
    {15, "d-mmm-yy"},
    {16, "d-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, "m/d/yyyy h:mm"},
    {37, "#,##0_);(#,##0)"},
    {38, "#,##0_);[Red](#,##0)"},
    {39, "#,##0.00_);(#,##0.00)"},
    {40, "#,##0.00_);[Red](#,##0.00)"},
    {41, "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)"},
    {42, "_(\"$\"* #,##0_);_(\"$\"* (#,##0);_(\"$\"* \"-\"_);_(@_)"},
    {43, "_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)"},
    {44, "_(\"$\"* #,##0.00_);_(\"$\"* (#,##0.00);_(\"$\"* \"-\"??_);_(@_)"},
    {45, "mm:ss"},
    {46, "[h]:mm:ss"},
    {47, "mm:ss.0"},
    {48, "##0.0E+0"},
    {49, "@"},
}};

} // namespace

QString builtinFormatCode(int formatIndex) {
    for (const Builtin& builtin : kBuiltins) {
        if (builtin.index == formatIndex)
            return QString::fromLatin1(builtin.code);
    }
    return QString();
}

QStringList xfFormatCodes(const QList<int>& xfFormatIndexes, const QMap<int, QString>& formats) {
    QStringList codes;
    codes.reserve(xfFormatIndexes.size());
    for (const int index : xfFormatIndexes)
        codes.append(formats.value(index, builtinFormatCode(index)));
    return codes;
}

} // namespace xlsfile
