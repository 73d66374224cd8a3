// A FORMULA record's tokens, walked for calls of functions kept only as a name. The first byte
// chooses BIFF8 or BIFF5 token sizes; the names are fixed: 1 a function without formula, 2 a
// VBA function, 3 a name with a formula.
#include "LostFunctionNames.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static const QList<xlsfile::NameFact> names = {
        {QStringLiteral("myfunc"), 0, -4142, false, false, false},
        {QStringLiteral("vbafunc"), 0, 3, false, false, false},
        {QStringLiteral("Feld"), 0, -4142, false, false, true}};
    const int biffVersion = (data[0] & 1) ? 5 : 8;
    xlsfile::lostFunctionNames(
        QByteArrayView(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)), names,
        biffVersion);
    return 0;
}
