#pragma once

#include "ByteReader.h"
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

// Fills facts' references and modules with what read(documentCodeNames) gives, or says in
// facts.vbaProblem (German) why the project cannot be read. The code names must be in facts.
template <typename Read> void readVbaInto(XlsFacts& facts, Read read) {
    QStringList documentCodeNames{facts.workbookCodeName};
    for (const SheetFact& sheet : std::as_const(facts.sheets))
        documentCodeNames.append(sheet.codeName);
    try {
        VbaProject project = read(documentCodeNames);
        facts.references = std::move(project.references);
        facts.modules = std::move(project.modules);
    } catch (const FormatError& error) {
        facts.vbaProblem = QStringLiteral("Das VBA-Projekt der Arbeitsmappe ist beschädigt und "
                                          "kann nicht gelesen werden (%1).")
                               .arg(error.detail);
    }
}

} // namespace xlsfile
