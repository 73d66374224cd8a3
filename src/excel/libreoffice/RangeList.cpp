#include "RangeList.h"

namespace lo {

QStringList splitRangeList(const QString& representation) {
    QStringList parts;
    QString part;
    bool quoted = false;
    for (const QChar c : representation) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (c == QLatin1Char(';') && !quoted) {
            parts << part;
            part.clear();
            continue;
        }
        part += c;
    }
    parts << part;
    return parts;
}

} // namespace lo
