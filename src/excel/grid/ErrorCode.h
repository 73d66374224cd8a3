#pragma once

#include <QString>
#include <QStringView>

// Excel's error values. The codes are CVErr's numbers, 2000 plus the error byte a .xls file
// stores (#DIV/0! is byte 0x07, code 2007).
namespace excel {

namespace xlerr {
constexpr int Null = 2000;
constexpr int Div0 = 2007;
constexpr int Value = 2015;
constexpr int Ref = 2023;
constexpr int Name = 2029;
constexpr int Num = 2036;
constexpr int NA = 2042;
} // namespace xlerr

// The longest error text, "#VALUE!" and "#DIV/0!".
constexpr qsizetype kLongestErrorText = 7;

// The code of an error byte from a BOOLERR or FORMULA record; bytes Excel 97 does not know
// keep their number (and have no text).
constexpr int errorCodeFromByte(int byte) {
    return xlerr::Null + byte;
}
// What Excel shows for the error ("#DIV/0!"); empty for a code it does not know.
QString errorText(int code);
// The code of an error text, in any case as Excel reads it ("#n/a" is #N/A); 0 for other text.
int errorCode(QStringView text);

} // namespace excel
