// Any file a scan may find: the quick facts of its bytes (format sniffing, compound file, BIFF
// record headers, property sets, encryption headers, zip packages). Input that starts as neither
// a compound file nor a zip is read as it is; so is one that does.
#include "QuickFacts.h"

#include <cstddef>
#include <cstdint>
#include <glib.h>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // libgsf reports broken compound files as criticals on stderr; the reader handles them.
    g_log_set_default_handler([](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    xlsfile::readQuickFacts(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
