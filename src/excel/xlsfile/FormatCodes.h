#pragma once

#include <QMap>
#include <QStringList>

namespace xlsfile {

// Excel's built-in number format code of an index that an English (US) Excel writes no FORMAT
// record for; empty for an index it does not know (the locale-specific ones among 23 to 36).
QString builtinFormatCode(int formatIndex);

// The format code of each XF: its FORMAT record, else the built-in code, else empty.
QStringList xfFormatCodes(const QList<int>& xfFormatIndexes, const QMap<int, QString>& formats);

} // namespace xlsfile
