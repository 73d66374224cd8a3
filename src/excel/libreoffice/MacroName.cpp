#include "MacroName.h"

namespace lo {

QString excelMacroName(const QString& scriptUrl) {
    const QLatin1String scheme("vnd.sun.star.script:");
    if (!scriptUrl.startsWith(scheme, Qt::CaseInsensitive))
        return scriptUrl.trimmed();
    const qsizetype query = scriptUrl.indexOf(QLatin1Char('?'));
    const QString path = scriptUrl.mid(scheme.size(), query < 0 ? -1 : query - scheme.size());
    const QString arguments = query < 0 ? QString() : scriptUrl.mid(query + 1);
    const bool documentBasic =
        arguments.contains(QLatin1String("language=Basic"), Qt::CaseInsensitive) &&
        arguments.contains(QLatin1String("location=document"), Qt::CaseInsensitive);
    // Library.Module.Procedure: the library is the workbook's VBA project, which Excel leaves out.
    if (!documentBasic || path.count(QLatin1Char('.')) < 2)
        return scriptUrl;
    return path.mid(path.indexOf(QLatin1Char('.')) + 1);
}

} // namespace lo
