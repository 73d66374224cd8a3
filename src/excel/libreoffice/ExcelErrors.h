#pragma once

#include <QString>

namespace lo {

// Excel's error values as CVErr numbers them (#DIV/0! is 2007).
namespace xlerr {
constexpr int Null = 2000;
constexpr int Div0 = 2007;
constexpr int Value = 2015;
constexpr int Ref = 2023;
constexpr int Name = 2029;
constexpr int Num = 2036;
constexpr int NA = 2042;
} // namespace xlerr

// What Excel shows for the error ("#DIV/0!"); empty for a code it does not know.
QString excelErrorText(int code);
// The error code for Excel's text of an error ("#N/A"), or 0.
int excelErrorCode(const QString& text);
// The Excel error that LibreOffice's error number stands for, as LibreOffice writes it into .xls.
int excelErrorFromLibreOffice(int libreOfficeError);

} // namespace lo
