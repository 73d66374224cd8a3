// Module text is outside input (it comes from the workbook file): every answer must stay inside
// the module, and every line after the declarations must lie in a procedure.
#include "CodeModuleText.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

void exercise(const vba::CodeModuleText& module) {
    const int count = module.countOfLines();
    const int declarations = module.countOfDeclarationLines();
    check(declarations >= 0 && declarations <= count);
    for (int line = 1; line <= count + 1; ++line) {
        vba::ProcKind kind = vba::ProcKind::Proc;
        QString name;
        try {
            name = module.procOfLine(line, &kind);
        } catch (const vba::CodeModuleError&) {
            // Every line after the declarations lies in some procedure's span.
            check(line <= declarations || line > count);
            continue;
        }
        check(line > declarations && line <= count);
        const int start = module.procStartLine(name, kind);
        const int lines = module.procCountLines(name, kind);
        const int body = module.procBodyLine(name, kind);
        check(start > declarations && lines >= 1 && start + lines - 1 <= count);
        check(body >= start && body < start + lines);
        module.lines(line, 2);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    exercise(vba::CodeModuleText(text));
    exercise(vba::CodeModuleText(vba::editorText(text)));
    return 0;
}
