#pragma once

#include "XlsFacts.h"

namespace xlsfile {

class CompoundFile;

inline const QString vbaStorage = QStringLiteral("_VBA_PROJECT_CUR");

struct VbaProject {
    QList<ReferenceFact> references;
    QList<ModuleFact> modules;
};

// Reads the VBA project of an .xls file (storage _VBA_PROJECT_CUR: VBA/dir, PROJECT, the module
// streams) or, with an empty storage, of an OOXML package's vbaProject.bin (the same at its root).
// `documentCodeNames` (workbook and sheets) type the modules when the PROJECT stream is missing.
// Throws FormatError.
VbaProject readVbaProject(CompoundFile& file, const QStringList& documentCodeNames,
                          const QStringList& storage = {vbaStorage});

} // namespace xlsfile
