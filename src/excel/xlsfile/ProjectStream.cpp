#include "ProjectStream.h"

#include <QStringView>

namespace xlsfile {

QHash<QString, int> moduleTypesFromProjectStream(const QString& text) {
    QHash<QString, int> types;
    const auto lines = QStringView(text).split(u'\n');
    for (QStringView line : lines) {
        line = line.trimmed();
        if (line.startsWith(u'['))
            break; // [Host Extender Info], [Workspace]: no more module lines
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QStringView key = line.left(equals);
        QStringView value = line.mid(equals + 1);
        int type = 0;
        if (key == u"Module") {
            type = 1;
        } else if (key == u"Class") {
            type = 2;
        } else if (key == u"BaseClass") {
            type = 3;
        } else if (key == u"Document") {
            type = 100;
            const qsizetype slash = value.indexOf(u'/');
            if (slash >= 0)
                value = value.first(slash);
        }
        if (type != 0)
            types.insert(value.toString().toLower(), type);
    }
    return types;
}

} // namespace xlsfile
