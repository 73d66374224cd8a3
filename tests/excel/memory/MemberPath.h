#pragma once

#include "Variant.h"

#include <QStringList>

// Follows a chain of member calls written as text, such as
// Sheets.Item("Tabelle1").Range("B2:D5").Item(2, 3).Address, so that a test table can list what to
// ask an object and what it should answer. Arguments are texts in double quotes, numbers with a
// point (Double) or whole numbers (Integer).
inline excel::Variant followPath(excel::Variant object, const QString& path) {
    QStringList parts;
    QString part;
    bool quoted = false;
    int depth = 0;
    for (const QChar c : path) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('('))
            ++depth;
        else if (!quoted && c == QLatin1Char(')'))
            --depth;
        if (c == QLatin1Char('.') && !quoted && depth == 0) {
            parts.append(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.append(part);

    for (const QString& p : parts) {
        const qsizetype open = p.indexOf(QLatin1Char('('));
        excel::Args args;
        if (open >= 0) {
            const QString inner = p.mid(open + 1, p.size() - open - 2);
            for (QString a : inner.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                a = a.trimmed();
                if (a.startsWith(QLatin1Char('"')))
                    args.emplace_back(a.mid(1, a.size() - 2));
                else if (a.contains(QLatin1Char('.')))
                    args.emplace_back(a.toDouble());
                else
                    args.emplace_back(a.toInt());
            }
        }
        object = object.invoke(open >= 0 ? p.left(open) : p, args);
    }
    return object;
}
