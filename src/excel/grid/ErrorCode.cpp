#include "ErrorCode.h"

#include "AsciiCase.h"

#include <array>

namespace excel {

namespace {

struct ErrorEntry {
    int code;
    QStringView text;
};

constexpr std::array<ErrorEntry, 7> kErrors = {{
    {xlerr::Null, u"#NULL!"},
    {xlerr::Div0, u"#DIV/0!"},
    {xlerr::Value, u"#VALUE!"},
    {xlerr::Ref, u"#REF!"},
    {xlerr::Name, u"#NAME?"},
    {xlerr::Num, u"#NUM!"},
    {xlerr::NA, u"#N/A"},
}};

} // namespace

QString errorText(int code) {
    for (const ErrorEntry& e : kErrors) {
        if (e.code == code)
            return e.text.toString();
    }
    return QString();
}

int errorCode(QStringView text) {
    if (text.size() > kLongestErrorText)
        return 0;
    for (const ErrorEntry& e : kErrors) {
        if (equalsUpperAscii(text, e.text))
            return e.code;
    }
    return 0;
}

} // namespace excel
