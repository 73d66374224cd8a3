#pragma once

#include <QStringView>

namespace excel {

// Excel's names, error texts and A1 letters ignore the case of a-z only; other letters, even those
// whose capital is ASCII (ı, ſ), stay themselves.
constexpr char16_t upperAscii(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// text equals upper with letters a-z upper-cased; other characters must match exactly.
inline bool equalsUpperAscii(QStringView text, QStringView upper) {
    if (text.size() != upper.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (upperAscii(text[i].unicode()) != upper[i].unicode())
            return false;
    }
    return true;
}

} // namespace excel
