#pragma once

#include <QHash>
#include <QString>

namespace xlsfile {

// Module types from the VBA PROJECT stream's lines Module= (1 standard), Class= (2 class),
// BaseClass= (3 form) and Document=name/&H... (100 document), keyed by the module name in lower
// case (VBA names ignore case).
QHash<QString, int> moduleTypesFromProjectStream(const QString& text);

} // namespace xlsfile
