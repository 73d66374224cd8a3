#include "DatabaseTarget.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace scan {

namespace {

bool isPostgresUrl(const QString& text) {
    return text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

std::optional<int> portNumber(const QString& text) {
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok || port < 1 || port > 65535 || text.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return port;
}

// A message never shows the password of a URL, also of one that cannot be parsed.
QString withoutPassword(const QString& text) {
    static const QRegularExpression password(QStringLiteral("^([a-zA-Z]+://[^/@:]*):[^/@]*@"));
    return QString(text).replace(password, QStringLiteral("\\1:***@"));
}

} // namespace

std::optional<DatabaseTarget> parseDatabaseTarget(const QString& text, QString* error) {
    DatabaseTarget target;
    if (!isPostgresUrl(text)) {
        target.sqliteFile = text;
        return target;
    }
    const auto fail = [&](const QString& why) -> std::optional<DatabaseTarget> {
        *error = QStringLiteral("Die Datenbank-URL „%1“ ist nicht brauchbar: %2")
                     .arg(withoutPassword(text), why);
        return std::nullopt;
    };
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return fail(url.errorString());
    target.kind = DatabaseTarget::Kind::Postgres;
    target.host = url.host();
    target.port = url.port();
    target.user = url.userName();
    target.password = url.password();
    target.database = url.path().mid(1);
    if (target.database.isEmpty() || target.database.contains(QLatin1Char('/')))
        return fail(QStringLiteral("nach dem Rechner fehlt /DATENBANK."));
    const QUrlQuery query(url);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("host") && !value.isEmpty()) {
            target.host = value;
        } else if (key == QLatin1String("port")) {
            const std::optional<int> port = portNumber(value);
            if (!port)
                return fail(QStringLiteral("port=%1 ist keine Portnummer.").arg(value));
            target.port = *port;
        } else {
            return fail(QStringLiteral("unbekannter Parameter „%1“.").arg(key));
        }
    }
    return target;
}

} // namespace scan
