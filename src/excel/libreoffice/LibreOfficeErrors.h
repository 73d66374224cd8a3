#pragma once

namespace lo {

// The Excel error (excel::xlerr) that LibreOffice's error number stands for, as LibreOffice
// writes it into .xls.
int excelErrorFromLibreOffice(int libreOfficeError);

} // namespace lo
