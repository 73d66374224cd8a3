#include "CodeModuleText.h"

namespace vba {

namespace {

bool isAttributeLine(const QString& line) {
    static const QLatin1StringView keyword("Attribute ");
    return line.startsWith(keyword, Qt::CaseInsensitive);
}

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool continues(const QString& line) {
    qsizetype end = line.size();
    while (end > 0 && isBlank(line[end - 1]))
        --end;
    return end >= 2 && line[end - 1] == QLatin1Char('_') && isBlank(line[end - 2]);
}

} // namespace

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\r') && text[i] != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

QString editorText(const QString& rawModuleSource) {
    QStringList shown;
    bool continued = false;
    for (const QString& line : splitLines(rawModuleSource)) {
        if (continued || !isAttributeLine(line))
            shown.append(line);
        continued = continues(line);
    }
    return shown.join(QLatin1String("\r\n"));
}

} // namespace vba
