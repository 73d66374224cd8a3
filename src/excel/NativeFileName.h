#pragma once

#include <QByteArray>
#include <QString>

namespace excel {

// File names are bytes to the system; most are UTF-8, some are not. A byte that is not part of
// valid UTF-8 becomes the lone surrogate U+DC80..U+DCFF and turns back into the same byte, so a
// name read from the arguments reaches the same file again. (Qt's own conversion would make such
// bytes U+FFFD, and the file could then not be found.)
QString decodeFileName(const QByteArray& bytes);
QByteArray encodeFileName(const QString& name);

} // namespace excel
