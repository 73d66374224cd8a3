#include "ExcelErrors.h"

#include <array>
#include <utility>

namespace lo {

namespace {

constexpr std::array<std::pair<int, const char*>, 7> kTexts = {{
    {xlerr::Null, "#NULL!"},
    {xlerr::Div0, "#DIV/0!"},
    {xlerr::Value, "#VALUE!"},
    {xlerr::Ref, "#REF!"},
    {xlerr::Name, "#NAME?"},
    {xlerr::Num, "#NUM!"},
    {xlerr::NA, "#N/A"},
}};

} // namespace

QString excelErrorText(int code) {
    for (const auto& [c, text] : kTexts) {
        if (c == code)
            return QLatin1String(text);
    }
    return QString();
}

int excelErrorCode(const QString& text) {
    for (const auto& [c, t] : kTexts) {
        if (text == QLatin1String(t))
            return c;
    }
    return 0;
}

int excelErrorFromLibreOffice(int libreOfficeError) {
    // LibreOffice's FormulaError numbers; the mapping follows its own .xls export.
    switch (libreOfficeError) {
    case 502: // invalid argument
    case 503: // invalid floating point operation
    case 523: // no convergence
        return xlerr::Num;
    case 532:
        return xlerr::Div0;
    case 504:
    case 519:
    case 522: // circular reference
        return xlerr::Value;
    case 524:
        return xlerr::Ref;
    case 525:
        return xlerr::Name;
    case 533: // empty intersection
        return xlerr::Null;
    case 32767:
        return xlerr::NA;
    default:
        return xlerr::Value;
    }
}

} // namespace lo
