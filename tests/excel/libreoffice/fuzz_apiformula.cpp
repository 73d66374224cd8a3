// Formula texts as LibreOffice gives them from a workbook of either grid: the engine's own
// conversion to Excel's form.
#include "ApiFormula.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const excel::Grid& grid : {excel::kXlsGrid, excel::kWideGrid}) {
        if (const auto excel = lo::excelFormulaFromApi(text, grid);
            excel && !excel->startsWith(u'='))
            __builtin_trap();
    }
    return 0;
}
