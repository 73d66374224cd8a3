#pragma once

#include <QString>
#include <vector>

namespace xlsfile {

class ZipPackage;

// A relationship of an OPC package's part (.xlsx, .xlsm, .xlsb), internal ones only.
struct PackageRelationship {
    QString type;   // the last segment of the type URI: "officeDocument", "worksheet", ...
    QString target; // the part's name in the package, without leading slash
};

// The relationships of part ("" for the package's own, _rels/.rels); none when it has no
// relationships part. Throws FormatError for XML that is not well-formed.
std::vector<PackageRelationship> readRelationships(ZipPackage& package, const QString& part);

// The first of that type, or nullptr.
const PackageRelationship* relationshipOfType(const std::vector<PackageRelationship>& all,
                                              QStringView type);

} // namespace xlsfile
