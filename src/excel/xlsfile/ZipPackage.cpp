#include "ZipPackage.h"

#include "ByteReader.h"

#include <algorithm>
#include <zip.h>

namespace xlsfile {

namespace {

constexpr qint64 kMegabyte = 1024 * 1024;

// libzip's reason in German; its own text for the rare ones.
QString reasonOf(int code, const char* text) {
    switch (code) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("kein ZIP-Verzeichnis gefunden");
    case ZIP_ER_INCONS:
        return QStringLiteral("das ZIP-Verzeichnis widerspricht sich");
    case ZIP_ER_CRC:
        return QStringLiteral("Prüfsumme falsch");
    case ZIP_ER_EOF:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return QStringLiteral("vorzeitig zu Ende");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("unbekanntes Packverfahren");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("verschlüsselt");
    case ZIP_ER_ZLIB:
        return QStringLiteral("gepackte Daten beschädigt");
    default:
        return QString::fromUtf8(text);
    }
}

QString zipProblem(zip_error_t* error) {
    return QStringLiteral("das ZIP-Paket ist nicht lesbar: %1")
        .arg(reasonOf(zip_error_code_zip(error), zip_error_strerror(error)));
}

// Frees a part's read handle on every way out.
struct PartFile {
    zip_file_t* file;
    ~PartFile() {
        if (file)
            zip_fclose(file);
    }
};

} // namespace

qint64 ZipPackage::unpackLimit(qint64 packageBytes) {
    // Sheet XML packs about ten to one; a hundred to one leaves room, and small packages may
    // still hold their styles and names.
    return std::clamp(packageBytes * 100, 64 * kMegabyte, 4096 * kMegabyte);
}

ZipPackage::ZipPackage(QByteArrayView bytes) : m_unpackLeft(unpackLimit(bytes.size())) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(bytes.data(), zip_uint64_t(bytes.size()), 0, &error);
    if (source) {
        m_zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!m_zip)
            zip_source_free(source);
    }
    if (!m_zip) {
        const QString problem = zipProblem(&error);
        zip_error_fini(&error);
        throw FormatError{problem};
    }
    zip_error_fini(&error);
}

ZipPackage::~ZipPackage() {
    if (m_zip)
        zip_discard(m_zip);
}

bool ZipPackage::hasPart(const QString& name) const {
    return zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

std::optional<QByteArray> ZipPackage::readPart(const QString& name) {
    const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0)
        return std::nullopt;
    PartFile part{zip_fopen_index(m_zip, zip_uint64_t(index), 0)};
    if (!part.file)
        throw FormatError{QStringLiteral("der Teil „%1“ ist nicht lesbar: %2")
                              .arg(name, reasonOf(zip_error_code_zip(zip_get_error(m_zip)),
                                                  zip_strerror(m_zip)))};
    QByteArray bytes;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t got = zip_fread(part.file, buffer, sizeof buffer);
        if (got < 0)
            throw FormatError{
                QStringLiteral("der Teil „%1“ ist beschädigt: %2")
                    .arg(name, reasonOf(zip_error_code_zip(zip_file_get_error(part.file)),
                                        zip_file_strerror(part.file)))};
        if (got == 0)
            return bytes;
        m_unpackLeft -= got;
        if (m_unpackLeft < 0)
            throw FormatError{QStringLiteral("das Paket entpackt sich zu mehr, als ein Paket "
                                             "dieser Größe enthalten kann")};
        bytes.append(buffer, qsizetype(got));
    }
}

} // namespace xlsfile
