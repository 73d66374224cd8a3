#pragma once

#include "QuickFacts.h"

class QByteArray;

// The quick readers of the two containers; readQuickFacts chooses.
namespace xlsfile {

// A compound file: .xls (BIFF8, BIFF5), an encrypted OOXML package, other Office documents.
// Throws FormatError when the compound file itself cannot be read.
QuickFacts quickCompoundFileFacts(const QByteArray& bytes);

// A zip package: .xlsx and its kin, .xlsb, .ods, other packages. Throws FormatError when the
// package's directory cannot be read.
QuickFacts quickPackageFacts(const QByteArray& bytes);

} // namespace xlsfile
