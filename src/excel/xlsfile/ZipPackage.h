#pragma once

#include <optional>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

typedef struct zip zip_t;

namespace xlsfile {

// A read-only view of a zip package in memory (libzip), as OOXML and OpenDocument files are. The
// bytes must outlive it. Part names compare without regard to case, as OOXML asks.
// What the parts unpack to is limited together (a small package may unpack to gigabytes), and
// every part's checksum is checked.
class ZipPackage {
public:
    // Throws FormatError when libzip cannot read the package's directory.
    explicit ZipPackage(QByteArrayView bytes);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    bool hasPart(const QString& name) const;
    // The part's bytes, nullopt when there is none. Throws FormatError when it cannot be unpacked,
    // its checksum is wrong, or it and the parts read before unpack to more than the limit.
    std::optional<QByteArray> readPart(const QString& name);

    // What all parts together may unpack to for a package of that size.
    static qint64 unpackLimit(qint64 packageBytes);

private:
    zip_t* m_zip = nullptr;
    qint64 m_unpackLeft;
};

} // namespace xlsfile
