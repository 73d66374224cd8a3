#include "ShapesList.h"

#include "LocateContext.h"
#include "ReportContext.h"
#include "SortKeys.h"

using excel::Variant;

namespace {

Variant activeWorkbook(ReportContext& ctx) {
    return ctx.application().get(QStringLiteral("ActiveWorkbook"));
}

// The first shape of the sheet whose name is exactly this one; Empty when none is.
Variant findShape(const Variant& sheet, const QString& name) {
    const Variant shapes = sheet.get(QStringLiteral("Shapes"));
    const int count = shapes.get(QStringLiteral("Count")).toInt();
    for (int k = 1; k <= count; ++k) {
        const Variant shape = shapes.call(QStringLiteral("Item"), {k});
        if (shape.get(QStringLiteral("Name")).toString() == name)
            return shape;
    }
    return Variant();
}

} // namespace

std::vector<ReportList::Column> shapesColumns() {
    return {{QStringLiteral("Name"), 160}, {QStringLiteral("Sheet-Name"), 120},
            {QStringLiteral("Left"), 50},  {QStringLiteral("Top"), 50},
            {QStringLiteral("Width"), 50}, {QStringLiteral("Height"), 50}};
}

ReportList::SortKey shapesSortKey(int order) {
    switch (order) {
    case 0:
        return joinedTextKey({ShapesCol::Name});
    case 1:
        return joinedTextKey({ShapesCol::SheetName, ShapesCol::Name});
    default:
        return {};
    }
}

void getShapesInfos(ReportContext& ctx, ReportList& list) {
    const int sheetCount =
        activeWorkbook(ctx).get(QStringLiteral("Sheets")).get(QStringLiteral("Count")).toInt();
    for (int i = 1; i <= sheetCount; ++i) {
        const Variant sheet =
            activeWorkbook(ctx).get(QStringLiteral("Sheets")).call(QStringLiteral("Item"), {i});
        const QString sheetName = sheet.get(QStringLiteral("Name")).toString();
        const Variant shapes = sheet.get(QStringLiteral("Shapes"));
        const int shapeCount = shapes.get(QStringLiteral("Count")).toInt();
        for (int j = 1; j <= shapeCount; ++j) {
            const int row = list.appendRow();
            const Variant shape = shapes.call(QStringLiteral("Item"), {j});
            list.setText(row, ShapesCol::Name, shape.get(QStringLiteral("Name")).toString());
            list.setText(row, ShapesCol::SheetName, sheetName);
            for (const auto& [column, member] :
                 {std::pair{ShapesCol::Left, "Left"}, std::pair{ShapesCol::Top, "Top"},
                  std::pair{ShapesCol::Width, "Width"}, std::pair{ShapesCol::Height, "Height"}})
                list.setText(row, column,
                             QString::number(shape.get(QLatin1String(member)).toInt()));
        }
    }
}

void locateShapes(LocateContext& ctx, const ReportList& list, int selectedRow) {
    if (!ctx.excelInit() || ctx.workbookState() != enShown || selectedRow < 0 ||
        selectedRow >= list.rows())
        return;
    const QString shapeName = list.text(selectedRow, ShapesCol::Name);
    const QString sheetName = list.text(selectedRow, ShapesCol::SheetName);
    const QString left = list.text(selectedRow, ShapesCol::Left);
    const QString top = list.text(selectedRow, ShapesCol::Top);
    const QString width = list.text(selectedRow, ShapesCol::Width);
    const QString height = list.text(selectedRow, ShapesCol::Height);
    if (sheetName.isEmpty() || left.isEmpty() || top.isEmpty() || width.isEmpty() ||
        height.isEmpty())
        return;
    if (!ctx.activateSheet(sheetName))
        return;
    const Variant shape =
        findShape(activeWorkbook(ctx).get(QStringLiteral("ActiveSheet")), shapeName);
    if (shape.isEmpty() || shape.isNull() || shape.isNothing())
        return;
    shape.call(QStringLiteral("Select"));
    // The frame follows the row's numbers; the shape's position is not read again.
    ctx.highlightArea(top.toInt(), left.toInt(), width.toInt(), height.toInt());
}
