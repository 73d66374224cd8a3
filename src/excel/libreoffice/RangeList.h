#pragma once

#include <QStringList>

namespace lo {

// The ranges of a chart data range as LibreOffice writes it ("$Daten.$B$1:$B$3;$Daten.$D$1"),
// split at each ";" outside quoted sheet names ('Meine;Daten'). An empty text is one empty range.
QStringList splitRangeList(const QString& representation);

} // namespace lo
