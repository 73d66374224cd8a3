// Texts the engine takes from a workbook through LibreOffice: a control's script URL, a chart's
// data range list and a name's content.
#include "AbsoluteReference.h"
#include "MacroName.h"
#include "RangeList.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    lo::excelMacroName(text);
    lo::splitRangeList(text);
    lo::absoluteReference(text, excel::kXlsGrid);
    lo::absoluteReference(text, excel::kWideGrid);
    return 0;
}
