// A workbook description is read from a file the engine is asked to open: whatever it holds, the
// engine answers or raises, and never crashes.
#include "AutomationError.h"
#include "MemberPath.h"
#include "MemoryEngine.h"

#include <cstdint>

namespace {

using excel::Variant;

Variant ask(const Variant& object, const QString& path) {
    try {
        return followPath(object, path);
    } catch (const excel::AutomationError&) {
        return Variant();
    }
}

int count(const Variant& collection) {
    const Variant n = ask(collection, QStringLiteral("Count"));
    return n.kind() == Variant::Kind::Integer ? qMin(n.toInt(), 20) : 0;
}

void walkCodeModule(const Variant& module) {
    const int lines = qMin(ask(module, "CountOfLines").toInt(), 200);
    for (int line = 1; line <= lines; ++line) {
        excel::Args args{Variant(line), Variant(0)};
        try {
            const QString name = module.invoke(QStringLiteral("ProcOfLine"), args).toString();
            ask(module,
                QStringLiteral("ProcCountLines(\"%1\", %2)").arg(name).arg(args[1].toInt()));
        } catch (const excel::AutomationError&) {
        }
        ask(module, QStringLiteral("Lines(%1, 2)").arg(line));
    }
}

void walk(const Variant& workbook) {
    const Variant sheets = ask(workbook, "Sheets");
    for (int i = 1; i <= count(sheets); ++i) {
        const Variant sheet = ask(sheets, QStringLiteral("Item(%1)").arg(i));
        for (const char* path : {"Name", "Visible", "UsedRange.Address", "Comments.Count",
                                 "ChartTitle.Characters.Text", "ChartType", "Activate"})
            ask(sheet, path);
        const int rows = qMin(ask(sheet, "UsedRange.Rows.Count").toInt(), 10);
        const int columns = qMin(ask(sheet, "UsedRange.Columns.Count").toInt(), 10);
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= columns; ++c) {
                const Variant cell = ask(sheet, QStringLiteral("Cells.Item(%1, %2)").arg(r).arg(c));
                for (const char* path : {"Formula", "Value", "Text", "NumberFormat",
                                         "Validation.Type", "Validation.Formula1", "Top", "Height"})
                    ask(cell, path);
            }
        }
        const Variant shapes = ask(sheet, "Shapes");
        for (int k = 1; k <= count(shapes); ++k) {
            for (const char* path : {"Name", "Left", "Width", "Select"})
                ask(shapes, QStringLiteral("Item(%1).%2").arg(k).arg(QLatin1String(path)));
        }
        const Variant buttons = ask(sheet, "Buttons");
        for (int k = 1; k <= count(buttons); ++k)
            ask(buttons, QStringLiteral("Item(%1).BottomRightCell.Address").arg(k));
        const Variant series = ask(sheet, "SeriesCollection");
        for (int k = 1; k <= count(series); ++k)
            ask(series, QStringLiteral("Item(%1).Formula").arg(k));
        ask(sheet, "Unprotect(\"\")");
    }
    const Variant names = ask(workbook, "Names");
    for (int k = 1; k <= count(names); ++k) {
        ask(names, QStringLiteral("Item(%1).RefersToRange.Address").arg(k));
        ask(names, QStringLiteral("Item(%1).Value").arg(k));
    }
    const Variant components = ask(workbook, "VBProject.VBComponents");
    for (int k = 1; k <= count(components); ++k)
        walkCodeModule(ask(components, QStringLiteral("Item(%1).CodeModule").arg(k)));
    ask(workbook,
        "VBProject.References.AddFromGuid(\"{0002E157-0000-0000-C000-000000000046}\", 5, 3)");
    ask(workbook, "Close");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    memengine::MemoryEngine engine;
    engine.addFile(QStringLiteral("fuzz.xls"),
                   QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    try {
        const Variant application = engine.application();
        const Variant workbook = ask(application, "Workbooks.Open(\"fuzz.xls\")");
        if (workbook.isObject())
            walk(workbook);
        ask(application, "ActiveWindow.ActivePane.PointsToScreenPixelsX(12.5)");
        ask(application, "Selection.Address");
    } catch (const excel::EngineLostError&) {
    }
    return 0;
}
