// Zip packages as the quick pass reads them. Input that starts as a zip is read as it is; any
// other input is split at NUL bytes into the parts of a package (root relationships, content
// types, workbook relationships, a sheet, core and extended properties; an OpenDocument's
// mimetype, content and meta when its first part is the mimetype), packed unchanged, so that
// the readers see the bytes.
#include "QuickFacts.h"

#include <cstddef>
#include <cstdint>
#include <glib.h>
#include <zip.h>

namespace {

const char* const kOoxmlParts[] = {"_rels/.rels",
                                   "[Content_Types].xml",
                                   "xl/_rels/workbook.xml.rels",
                                   "xl/worksheets/sheet1.xml",
                                   "docProps/core.xml",
                                   "docProps/app.xml",
                                   "xl/worksheets/sheet2.bin"};
const char* const kOdsParts[] = {"mimetype", "content.xml", "meta.xml", "META-INF/manifest.xml"};

// The parts stored in a zip in memory; empty when libzip could not write it.
QByteArray packed(const QList<QByteArray>& parts, const char* const* names, qsizetype count) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    QByteArray bytes;
    if (zip) {
        for (qsizetype i = 0; i < parts.size() && i < count; ++i) {
            zip_source_t* part =
                zip_source_buffer(zip, parts[i].constData(), zip_uint64_t(parts[i].size()), 0);
            const zip_int64_t index = zip_file_add(zip, names[i], part, 0);
            if (index >= 0)
                zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
            else
                zip_source_free(part);
        }
        if (zip_close(zip) != 0)
            zip_discard(zip);
    }
    zip_stat_t stat;
    if (zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0) {
        bytes.resize(qsizetype(stat.size));
        const zip_int64_t got = zip_source_read(buffer, bytes.data(), stat.size);
        bytes.resize(got < 0 ? 0 : qsizetype(got));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_log_set_default_handler([](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    if (input.startsWith("PK")) {
        xlsfile::readQuickFacts(input);
        return 0;
    }
    const QList<QByteArray> parts = input.split('\0');
    const bool openDocument = parts.first().startsWith("application/vnd.oasis");
    xlsfile::readQuickFacts(openDocument ? packed(parts, kOdsParts, std::size(kOdsParts))
                                         : packed(parts, kOoxmlParts, std::size(kOoxmlParts)));
    return 0;
}
