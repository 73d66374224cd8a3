#pragma once

#include <QString>

namespace lo {

// The macro a control or shape runs, as Excel names it, from LibreOffice's script URL:
// "vnd.sun.star.script:VBAProject.Modul1.Start?language=Basic&location=document" gives
// "Modul1.Start" (module and procedure; the project is the workbook's own). Another kind of
// script is named by its URL; no script gives "".
QString excelMacroName(const QString& scriptUrl);

} // namespace lo
