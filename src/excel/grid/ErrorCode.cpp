#include "ErrorCode.h"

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

char16_t upperAscii(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool equalsUpperAscii(QStringView text, QStringView upper) {
    if (text.size() != upper.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (upperAscii(text[i].unicode()) != upper[i].unicode())
            return false;
    }
    return true;
}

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
