#include "Members.h"
#include "SheetGeometry.h"
#include "SheetReference.h"

#include <limits>
#include <QSet>

// Ranges with their rows, columns and validation; defined names.
namespace memengine {

using excel::Variant;

namespace {

// More cells than this in one Value or Formula array is refused rather than built.
constexpr qint64 kMaxArrayCells = 100000;

Node& sheet(Ctx& ctx) {
    return *ctx.self.node;
}
const excel::CellArea& area(Ctx& ctx) {
    return ctx.self.area;
}

const Node* cellAt(const Node& sheet, int row, int column) {
    const auto it = sheet.cells.find({row, column});
    return it == sheet.cells.end() ? nullptr : it->second.get();
}

// What an undescribed cell answers.
Variant blank(const char* key) {
    if (qstrcmp(key, "value") == 0)
        return Variant();
    if (qstrcmp(key, "numberformat") == 0)
        return Variant(QStringLiteral("General"));
    return Variant(QString());
}

Variant cellProp(const Node& sheet, int row, int column, const char* key) {
    const Node* cell = cellAt(sheet, row, column);
    return cell && cell->props.contains(key) ? cell->prop(key) : blank(key);
}

// One cell's property, or for a block the row-major array of them.
Variant arrayProp(Ctx& ctx, const char* key) {
    const excel::CellArea& a = area(ctx);
    if (a.isCell())
        return cellProp(sheet(ctx), a.firstRow, a.firstColumn, key);
    if (static_cast<qint64>(a.rows()) * a.columns() > kMaxArrayCells)
        raise(QStringLiteral("Nicht genügend Arbeitsspeicher"));
    std::vector<Variant> values;
    values.reserve(static_cast<size_t>(a.rows()) * a.columns());
    for (int r = a.firstRow; r <= a.lastRow; ++r) {
        for (int c = a.firstColumn; c <= a.lastColumn; ++c)
            values.push_back(cellProp(sheet(ctx), r, c, key));
    }
    return Variant::array(a.rows(), a.columns(), std::move(values));
}

// One cell's text, or for a block the text all its cells share; Null when they differ.
Variant commonProp(Ctx& ctx, const char* key) {
    const excel::CellArea& a = area(ctx);
    if (a.isCell())
        return cellProp(sheet(ctx), a.firstRow, a.firstColumn, key);
    QSet<QString> seen;
    qint64 described = 0;
    for (const auto& [position, cell] : sheet(ctx).cells) {
        if (position.first < a.firstRow || position.first > a.lastRow ||
            position.second < a.firstColumn || position.second > a.lastColumn)
            continue;
        ++described;
        seen.insert(cellProp(sheet(ctx), position.first, position.second, key).toString());
    }
    if (described < static_cast<qint64>(a.rows()) * a.columns())
        seen.insert(blank(key).toString());
    return seen.size() == 1 ? Variant(*seen.begin()) : Variant::null();
}

Variant row(Ctx& ctx) {
    return area(ctx).firstRow;
}
Variant column(Ctx& ctx) {
    return area(ctx).firstColumn;
}
// A Long, as in Excel: the cells of a whole wide sheet are too many for it.
Variant count(Ctx& ctx) {
    const qint64 cells = qint64(area(ctx).rows()) * area(ctx).columns();
    if (cells > std::numeric_limits<int>::max())
        raise(QStringLiteral("Überlauf"));
    return int(cells);
}
Variant address(Ctx& ctx) {
    return excel::absoluteAddress(area(ctx), gridOf(sheet(ctx)));
}
Variant formula(Ctx& ctx) {
    return arrayProp(ctx, "formula");
}
Variant value(Ctx& ctx) {
    return arrayProp(ctx, "value");
}
Variant text(Ctx& ctx) {
    return commonProp(ctx, "text");
}
Variant numberFormat(Ctx& ctx) {
    return commonProp(ctx, "numberformat");
}

Variant part(Ctx& ctx, Kind kind, const char* suffix) {
    Target target;
    target.kind = kind;
    target.node = ctx.self.node;
    target.area = area(ctx);
    target.path = ctx.self.path + QLatin1String(suffix);
    return ctx.child(std::move(target));
}

Variant rows(Ctx& ctx) {
    return part(ctx, Kind::RangeRows, ".Rows");
}
Variant columns(Ctx& ctx) {
    return part(ctx, Kind::RangeColumns, ".Columns");
}

Variant validation(Ctx& ctx) {
    Target target;
    target.kind = Kind::Validation;
    target.node = ctx.self.node;
    target.area = excel::CellArea{area(ctx).firstRow, area(ctx).firstColumn, area(ctx).firstRow,
                                  area(ctx).firstColumn};
    target.path = ctx.self.path + QStringLiteral(".Validation");
    return ctx.child(std::move(target));
}

Variant worksheet(Ctx& ctx) {
    return objectOf(ctx, ctx.self.node);
}

Variant select(Ctx& ctx) {
    sheet(ctx).set("selection", excel::absoluteAddress(area(ctx), gridOf(sheet(ctx))));
    sheet(ctx).links.remove(QStringLiteral("selectedshape"));
    return Variant();
}

Variant top(Ctx& ctx) {
    return rectOf(sheet(ctx), area(ctx)).top;
}
Variant left(Ctx& ctx) {
    return rectOf(sheet(ctx), area(ctx)).left;
}
Variant width(Ctx& ctx) {
    return rectOf(sheet(ctx), area(ctx)).width;
}
Variant height(Ctx& ctx) {
    return rectOf(sheet(ctx), area(ctx)).height;
}

Variant offsetRange(Ctx& ctx, qint64 row, qint64 column, int rows, int columns) {
    const excel::Grid grid = gridOf(sheet(ctx));
    if (row < 1 || column < 1 || row + rows - 1 > grid.rows || column + columns - 1 > grid.columns)
        raise();
    const int r = static_cast<int>(row);
    const int c = static_cast<int>(column);
    return rangeOf(ctx, ctx.self.node, excel::CellArea{r, c, r + rows - 1, c + columns - 1});
}

// Item(row, column) counts from the range's top-left cell and may reach past the range;
// Item(i) counts the cells row by row.
Variant item(Ctx& ctx) {
    const excel::CellArea& a = area(ctx);
    if (ctx.arg(1).isMissing()) {
        const qint64 i = ctx.arg(0).toInt() - 1;
        if (i < 0)
            raise();
        return offsetRange(ctx, a.firstRow + i / a.columns(), a.firstColumn + i % a.columns(), 1,
                           1);
    }
    return offsetRange(ctx, qint64(a.firstRow) + ctx.arg(0).toInt() - 1,
                       qint64(a.firstColumn) + ctx.arg(1).toInt() - 1, 1, 1);
}

Variant cells(Ctx& ctx) {
    return rangeOf(ctx, ctx.self.node, area(ctx));
}

// Rows and Columns of a range

Variant rowCount(Ctx& ctx) {
    return area(ctx).rows();
}
Variant columnCount(Ctx& ctx) {
    return area(ctx).columns();
}

Variant rowItem(Ctx& ctx) {
    const int i = ctx.arg(0).toInt();
    return offsetRange(ctx, qint64(area(ctx).firstRow) + i - 1, area(ctx).firstColumn, 1,
                       area(ctx).columns());
}

Variant columnItem(Ctx& ctx) {
    const int i = ctx.arg(0).toInt();
    return offsetRange(ctx, area(ctx).firstRow, qint64(area(ctx).firstColumn) + i - 1,
                       area(ctx).rows(), 1);
}

// Validation: reading it raises when the cell has none.

const Node& validated(Ctx& ctx) {
    const Node* cell = cellAt(sheet(ctx), area(ctx).firstRow, area(ctx).firstColumn);
    if (!cell || !cell->props.contains("validationtype"))
        raise();
    return *cell;
}

Variant validationType(Ctx& ctx) {
    return validated(ctx).prop("validationtype");
}
Variant formula1(Ctx& ctx) {
    return validated(ctx).prop("formula1");
}
Variant formula2(Ctx& ctx) {
    return validated(ctx).prop("formula2");
}

// Names

Node& name(Ctx& ctx) {
    return *ctx.self.node;
}

Variant nameName(Ctx& ctx) {
    return name(ctx).prop("name");
}
Variant macroType(Ctx& ctx) {
    return name(ctx).integer("macrotype", -4142);
}
Variant refersTo(Ctx& ctx) {
    return name(ctx).prop("refersto");
}

// Only a reference to a block of a worksheet of the same workbook is a range.
Variant refersToRange(Ctx& ctx) {
    const auto reference = parseSheetReference(name(ctx).text("refersto"), gridOf(name(ctx)));
    if (reference) {
        for (const NodePtr& sheet : workbookOf(&name(ctx))->lists.value(QStringLiteral("sheets"))) {
            if (hasCells(sheet->kind) &&
                sheet->text("name").compare(reference->sheet, Qt::CaseInsensitive) == 0)
                return rangeOf(ctx, sheet, reference->area);
        }
    }
    raise();
}

} // namespace

const MemberTable& rangeMembers() {
    static const MemberTable table = {
        {"Row", row},
        {"Column", column},
        {"Rows", rows},
        {"Columns", columns},
        {"Count", count},
        {"Address", address},
        {"Formula", formula},
        {"Value", value},
        {"Text", text},
        {"NumberFormat", numberFormat},
        {"Validation", validation},
        {"Worksheet", worksheet},
        {"Parent", worksheet},
        {"Select", select},
        {"Top", top},
        {"Left", left},
        {"Width", width},
        {"Height", height},
        {"Item", item},
        {"Cells", cells},
    };
    return table;
}

const MemberTable& rangeRowsMembers() {
    static const MemberTable table = {{"Count", rowCount}, {"Item", rowItem}};
    return table;
}

const MemberTable& rangeColumnsMembers() {
    static const MemberTable table = {{"Count", columnCount}, {"Item", columnItem}};
    return table;
}

const MemberTable& validationMembers() {
    static const MemberTable table = {
        {"Type", validationType},
        {"Formula1", formula1},
        {"Formula2", formula2},
    };
    return table;
}

const MemberTable& nameMembers() {
    static const MemberTable table = {
        {"Name", nameName},  {"MacroType", macroType},         {"RefersTo", refersTo},
        {"Value", refersTo}, {"RefersToRange", refersToRange},
    };
    return table;
}

} // namespace memengine
