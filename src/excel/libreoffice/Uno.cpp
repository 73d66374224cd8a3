#include "Uno.h"

#include <QUrl>

namespace lo {

rtl::OUString fileUrl(const QString& path) {
    return toOUString(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
}

QString closedDocumentMessage() {
    return QStringLiteral("Die Arbeitsmappe ist in der Tabellenkalkulation nicht mehr geöffnet "
                          "(ihr Fenster wurde geschlossen). Bitte öffnen Sie sie erneut.");
}

QString unoMessage(const css::uno::Exception& e) {
    const QString message = toQString(e.Message);
    // A document whose window was closed by hand has no controller and frame left, and the
    // query for their interfaces fails with this text of UNO's own.
    if (message.startsWith(QLatin1String("unsatisfied query for interface")))
        return closedDocumentMessage();
    // LibreOffice appends the source position ("at ./sc/source/...") to many messages.
    const int at = message.indexOf(QLatin1String(" at ./"));
    return (at >= 0 ? message.left(at) : message).trimmed();
}

} // namespace lo
