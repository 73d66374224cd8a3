#include "PackageRelationships.h"

#include "ByteReader.h"
#include "ZipPackage.h"

#include <QXmlStreamReader>

namespace xlsfile {

namespace {

QString folderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A target relative to the part's folder, "." and ".." resolved; an absolute one from the root.
QString resolved(const QString& folder, const QString& target) {
    QStringList parts;
    const QString path = target.startsWith(QLatin1Char('/')) ? target : folder + target;
    for (const QString& segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (segment != QLatin1String("."))
            parts << segment;
    }
    return parts.join(QLatin1Char('/'));
}

} // namespace

std::vector<PackageRelationship> readRelationships(ZipPackage& package, const QString& part) {
    std::vector<PackageRelationship> relationships;
    const QString folder = folderOf(part);
    const QString relsPart =
        folder + QStringLiteral("_rels/") + part.mid(folder.size()) + QStringLiteral(".rels");
    const std::optional<QByteArray> bytes = package.readPart(relsPart);
    if (!bytes)
        return relationships;
    QXmlStreamReader xml(*bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement ||
            xml.name() != QLatin1String("Relationship") ||
            xml.attributes().value(QLatin1String("TargetMode")) == QLatin1String("External"))
            continue;
        const QStringView type = xml.attributes().value(QLatin1String("Type"));
        relationships.push_back(
            {type.mid(type.lastIndexOf(QLatin1Char('/')) + 1).toString(),
             resolved(folder, xml.attributes().value(QLatin1String("Target")).toString())});
    }
    if (xml.hasError())
        throw FormatError{
            QStringLiteral("„%1“ ist kein gültiges XML (%2)").arg(relsPart, xml.errorString())};
    return relationships;
}

const PackageRelationship* relationshipOfType(const std::vector<PackageRelationship>& all,
                                              QStringView type) {
    for (const PackageRelationship& relationship : all) {
        if (relationship.type == type)
            return &relationship;
    }
    return nullptr;
}

} // namespace xlsfile
