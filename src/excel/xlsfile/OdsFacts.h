#pragma once

#include "XlsFacts.h"

#include <QByteArray>

namespace xlsfile {

class ZipPackage;

// What the engine needs of an .ods that LibreOffice keeps but does not serve as VBA: the Basic
// modules of its libraries (Basic/script-lc.xml, each library's script-lb.xml, one part per
// module), as the VBA list reads a VBA project's modules. LibreOffice's own lines for imported
// VBA ("Rem Attribute VBA_ModuleType=…", "Option VBASupport 1") are left out and line ends made
// CR LF, as VBA stores them. Everything else stays empty: LibreOffice keeps it natively. Throws
// FormatError.
XlsFacts readOdsFacts(ZipPackage& package);

} // namespace xlsfile
