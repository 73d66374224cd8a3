#pragma once

#include <QStringList>

namespace lo {

// LibreOffice prints a call of a function it lost (one the file keeps only as a name) without
// its name and with #NAME? as first argument: "=(#NAME?,B1,C1)". Puts the file's names back
// ("=myfunc(B1,C1)"), in order, when the formula has exactly as many such calls; else the
// formula stays as it is.
QString withLostFunctionNames(const QString& formula, const QStringList& names);

} // namespace lo
