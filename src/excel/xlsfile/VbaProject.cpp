#include "VbaProject.h"

#include "ByteReader.h"
#include "CodePage.h"
#include "CompoundFile.h"
#include "OvbaDecompress.h"
#include "ProjectStream.h"
#include "VbaDir.h"

namespace xlsfile {

namespace {

// All decompressed VBA text of one project together; real projects stay far below.
constexpr qsizetype decompressedBudget = 64 * 1024 * 1024;

class Budget {
public:
    QByteArray decompress(QByteArrayView container) {
        QByteArray out = decompressOvba(container, m_left);
        m_left -= out.size();
        return out;
    }

private:
    qsizetype m_left = decompressedBudget;
};

int moduleType(const VbaDirModule& module, const QHash<QString, int>& projectTypes,
               const QStringList& documentCodeNames) {
    const int fromProject = projectTypes.value(module.name.toLower());
    if (fromProject != 0)
        return fromProject;
    if (module.procedural)
        return 1;
    return documentCodeNames.contains(module.name, Qt::CaseInsensitive) ? 100 : 2;
}

} // namespace

VbaProject readVbaProject(CompoundFile& file, const QStringList& documentCodeNames,
                          const QStringList& storage) {
    const std::optional<QByteArray> dirStream =
        file.readStream(storage + QStringList{"VBA", "dir"});
    if (!dirStream)
        throw FormatError{QStringLiteral("der Datenstrom VBA/dir fehlt")};
    Budget budget;
    const VbaDir dir = parseVbaDir(budget.decompress(*dirStream));

    const std::optional<QByteArray> projectStream =
        file.readStream(storage + QStringList{"PROJECT"});
    const QHash<QString, int> projectTypes =
        projectStream ? moduleTypesFromProjectStream(decodeCodePage(*projectStream, dir.codePage))
                      : QHash<QString, int>();

    VbaProject project;
    project.references = dir.references;
    for (const VbaDirModule& module : dir.modules) {
        const std::optional<QByteArray> stream =
            file.readStream(storage + QStringList{"VBA", module.streamName});
        if (!stream)
            throw FormatError{
                QStringLiteral("der Datenstrom des Moduls „%1“ fehlt").arg(module.name)};
        if (module.sourceOffset > quint32(stream->size()))
            throw FormatError{
                QStringLiteral("der Quelltext des Moduls „%1“ liegt außerhalb seines Datenstroms")
                    .arg(module.name)};
        const QByteArray source =
            budget.decompress(QByteArrayView(*stream).sliced(module.sourceOffset));
        project.modules.append({module.name, moduleType(module, projectTypes, documentCodeNames),
                                decodeCodePage(source, dir.codePage)});
    }
    return project;
}

} // namespace xlsfile
