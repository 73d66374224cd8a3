#include "Uno.h"

#include <QUrl>

namespace lo {

rtl::OUString fileUrl(const QString& path) {
    return toOUString(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
}

QString unoMessage(const css::uno::Exception& e) {
    const QString message = toQString(e.Message);
    // LibreOffice appends the source position ("at ./sc/source/...") to many messages.
    const int at = message.indexOf(QLatin1String(" at ./"));
    return (at >= 0 ? message.left(at) : message).trimmed();
}

} // namespace lo
