#pragma once

#include "XlsFacts.h"

#include <QByteArrayView>

namespace xlsfile {

// The functions a formula calls through a name that LibreOffice cannot keep: a variable call
// (tFuncVar) of function 255 whose first argument is a lone tName to a NAME record without a
// formula and without function flags. Names in the order the calls stand in the formula; empty
// when there is none or the tokens hold something this walk does not know.
QStringList lostFunctionNames(QByteArrayView tokens, const QList<NameFact>& names, int biffVersion);

} // namespace xlsfile
