// A module's text comes from the workbook file: whatever it holds, the VBA report's walk ends,
// raises nothing, and lists only spans that lie inside the module.
#include "CodeModuleText.h"
#include "MemoryEngine.h"
#include "RecordingContext.h"
#include "VBAList.h"

#include <cstdint>
#include <cstdlib>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString code =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QJsonObject module{{"name", "Modul1"}, {"type", 1}, {"code", code}};
    const QJsonObject workbook{{"sheets", QJsonArray{QJsonObject{{"name", "Tabelle1"}}}},
                               {"vbProject", QJsonObject{{"references", QJsonArray{}},
                                                         {"components", QJsonArray{module}}}}};
    memengine::MemoryEngine engine(
        QJsonDocument(QJsonObject{{"workbooks", QJsonArray{workbook}}}).toJson());
    RecordingContext ctx(engine.application());
    ReportList list(vbaColumns());

    getVBAInfos(ctx, list);

    // At most one row a line, each a span inside the module (a name used twice may give the
    // first one's span again).
    const int lines = vba::CodeModuleText(code).countOfLines();
    check(ctx.steps == list.rows() && list.rows() <= lines);
    for (int row = 0; row < list.rows(); ++row) {
        const int start = list.text(row, VBACol::CodeBeginn).toInt();
        const int count = list.text(row, VBACol::CodeZeilen).toInt();
        check(start >= 1 && count >= 1 && start + count - 1 <= lines);
    }
    return 0;
}
