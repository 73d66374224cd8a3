// Whole .xls files: compound file, BIFF records, VBA project.
#include "XlsFacts.h"

#include <cstddef>
#include <cstdint>
#include <glib.h>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // libgsf reports broken compound files as criticals on stderr; the reader handles them.
    g_log_set_default_handler([](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        xlsfile::readXlsFacts(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const xlsfile::XlsFileError&) {
    }
    return 0;
}
