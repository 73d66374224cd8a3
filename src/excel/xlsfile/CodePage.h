#pragma once

#include <QByteArrayView>
#include <QString>

namespace xlsfile {

// Text in a Windows code page (as BIFF5 strings and VBA text are stored). An unknown code page,
// or bytes it cannot decode, fall back to Latin-1 so that nothing is lost.
QString decodeCodePage(QByteArrayView bytes, int codePage);

} // namespace xlsfile
