// Formula texts as LibreOffice gives them from a workbook: the engine's own conversion to
// Excel's form.
#include "ApiFormula.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto excel = lo::excelFormulaFromApi(text); excel && !excel->startsWith(u'='))
        __builtin_trap();
    return 0;
}
