#include "A1Text.h"
#include "Members.h"
#include "SheetGeometry.h"

// Worksheets, chart sheets and dialog sheets with what hangs on them: outline, chart title,
// series, shapes and form controls.
namespace memengine {

using excel::Variant;

namespace {

Node& self(Ctx& ctx) {
    return *ctx.self.node;
}

Variant name(Ctx& ctx) {
    return self(ctx).prop("name");
}
Variant codeName(Ctx& ctx) {
    return self(ctx).prop("codename");
}

Variant visible(Ctx& ctx) {
    return self(ctx).integer("visible", -1);
}

// True and False as Excel takes them; 2 hides the sheet so that only code can show it again.
void setVisible(Ctx& ctx, const Variant& value) {
    int state = value.toBool() ? -1 : 0;
    if (value.kind() != Variant::Kind::Boolean && value.toInt() == 2)
        state = 2;
    self(ctx).set("visible", state);
}

Variant activate(Ctx& ctx) {
    if (self(ctx).integer("visible", -1) != -1)
        raise(QStringLiteral(
            "Die Methode 'Activate' für das Objekt '_Worksheet' ist fehlgeschlagen."));
    Node* workbook = workbookOf(&self(ctx));
    workbook->links.insert(QStringLiteral("activesheet"), ctx.self.node);
    for (const NodePtr& open :
         ctx.instance->application->lists.value(QStringLiteral("workbooks"))) {
        if (open.get() == workbook)
            ctx.instance->application->links.insert(QStringLiteral("activeworkbook"), open);
    }
    return Variant();
}

// A protected sheet opens only with its password (letter case counts); an unprotected one takes
// any.
Variant unprotect(Ctx& ctx) {
    const Variant given = ctx.arg(0);
    const QString password = given.isMissing() ? QString() : given.toString();
    if (self(ctx).flag("protected") && password != self(ctx).text("password"))
        raise(QStringLiteral("Das angegebene Kennwort ist falsch. Stellen Sie sicher, dass die "
                             "FESTSTELLTASTE nicht aktiviert ist und Sie die richtige "
                             "Groß-/Kleinschreibung verwenden."));
    self(ctx).set("protected", false);
    return Variant();
}

Variant protectContents(Ctx& ctx) {
    return self(ctx).flag("protected");
}

Variant parent(Ctx& ctx) {
    for (const NodePtr& open :
         ctx.instance->application->lists.value(QStringLiteral("workbooks"))) {
        if (open.get() == workbookOf(&self(ctx)))
            return objectOf(ctx, open);
    }
    raise();
}

Variant index(Ctx& ctx) {
    const QList<NodePtr> sheets = self(ctx).parent->lists.value(QStringLiteral("sheets"));
    return static_cast<int>(sheets.indexOf(ctx.self.node)) + 1;
}

Variant outline(Ctx& ctx) {
    Target target;
    target.kind = Kind::Outline;
    target.node = ctx.self.node;
    target.path = ctx.self.path + QStringLiteral(".Outline");
    return ctx.child(std::move(target));
}

excel::CellArea usedArea(const Node& sheet) {
    const excel::Grid grid = gridOf(sheet);
    if (const auto given = excel::parseA1(sheet.text("usedrange"), grid))
        return *given;
    if (sheet.cells.empty())
        return excel::CellArea{};
    excel::CellArea used{grid.rows, grid.columns, 1, 1};
    for (const auto& [key, cell] : sheet.cells) {
        used.firstRow = qMin(used.firstRow, key.first);
        used.lastRow = qMax(used.lastRow, key.first);
        used.firstColumn = qMin(used.firstColumn, key.second);
        used.lastColumn = qMax(used.lastColumn, key.second);
    }
    return used;
}

Variant usedRange(Ctx& ctx) {
    return rangeOf(ctx, ctx.self.node, usedArea(self(ctx)));
}

[[noreturn]] void rangeFailed() {
    raise(QStringLiteral("Die Methode 'Range' für das Objekt '_Worksheet' ist fehlgeschlagen."));
}

// Range("B2"), Range("B2:D5"), Range("B2", "D5"); an omitted second argument is Missing.
Variant range(Ctx& ctx) {
    const Variant first = ctx.arg(0);
    const Variant second = ctx.arg(1);
    if (first.kind() != Variant::Kind::Text)
        rangeFailed();
    const excel::Grid grid = gridOf(self(ctx));
    auto area = excel::parseA1(first.toString(), grid);
    if (!area)
        rangeFailed();
    if (second.kind() == Variant::Kind::Text) {
        const auto other = excel::parseA1(second.toString(), grid);
        if (!other)
            rangeFailed();
        area = excel::spanning(*area, *other);
    } else if (!second.isMissing()) {
        rangeFailed();
    }
    return rangeOf(ctx, ctx.self.node, *area);
}

Variant cells(Ctx& ctx) {
    return rangeOf(ctx, ctx.self.node, gridOf(self(ctx)).wholeSheet());
}

// Rows and Columns of the sheet: those of all its cells, as many as its grid has.
Variant lines(Ctx& ctx, Kind kind, const char* suffix) {
    Target target;
    target.kind = kind;
    target.node = ctx.self.node;
    target.area = gridOf(self(ctx)).wholeSheet();
    target.path = ctx.self.path + QLatin1String(suffix);
    return ctx.child(std::move(target));
}
Variant sheetRows(Ctx& ctx) {
    return lines(ctx, Kind::RangeRows, ".Rows");
}
Variant sheetColumns(Ctx& ctx) {
    return lines(ctx, Kind::RangeColumns, ".Columns");
}

// Outline

Variant showLevels(Ctx& ctx) {
    for (size_t i = 0; i < 2; ++i) {
        if (!ctx.arg(i).isMissing() && ctx.arg(i).toInt() < 0)
            raise(QStringLiteral(
                "Die Methode 'ShowLevels' für das Objekt 'Outline' ist fehlgeschlagen."));
    }
    return Variant();
}

// Chart sheet

Variant chartType(Ctx& ctx) {
    return self(ctx).integer("charttype", 51);
}
Variant hasTitle(Ctx& ctx) {
    return self(ctx).flag("hastitle");
}

Variant chartTitle(Ctx& ctx) {
    if (!self(ctx).flag("hastitle"))
        raise(QStringLiteral("Die Eigenschaft 'ChartTitle' für das Objekt '_Chart' kann nicht "
                             "zugeordnet werden."));
    Target target;
    target.kind = Kind::ChartTitle;
    target.node = ctx.self.node;
    target.path = ctx.self.path + QStringLiteral(".ChartTitle");
    return ctx.child(std::move(target));
}

Variant titleText(Ctx& ctx) {
    return self(ctx).prop("title");
}

Variant characters(Ctx& ctx) {
    Target target;
    target.kind = Kind::Characters;
    target.node = ctx.self.node;
    target.path = ctx.self.path + QStringLiteral(".Characters");
    return ctx.child(std::move(target));
}

Variant formula(Ctx& ctx) {
    return self(ctx).prop("formula");
}

// Shapes and form controls

Variant left(Ctx& ctx) {
    return self(ctx).number("left");
}
Variant top(Ctx& ctx) {
    return self(ctx).number("top");
}
Variant width(Ctx& ctx) {
    return self(ctx).number("width");
}
Variant height(Ctx& ctx) {
    return self(ctx).number("height");
}

// The sheet's selection becomes the shape (Application.Selection answers it).
Variant selectShape(Ctx& ctx) {
    self(ctx).parent->links.insert(QStringLiteral("selectedshape"), ctx.self.node);
    return Variant();
}

Variant caption(Ctx& ctx) {
    return self(ctx).prop("caption");
}
Variant onAction(Ctx& ctx) {
    return self(ctx).prop("onaction");
}

Variant cornerCell(Ctx& ctx, bool bottomRight) {
    Node& shape = self(ctx);
    Node& sheet = *shape.parent;
    if (!hasCells(sheet.kind))
        raise();
    const auto given =
        excel::parseA1(shape.text(bottomRight ? "bottomrightcell" : "topleftcell"), gridOf(sheet));
    const double x = shape.number("left") + (bottomRight ? shape.number("width") : 0.0);
    const double y = shape.number("top") + (bottomRight ? shape.number("height") : 0.0);
    for (const NodePtr& candidate : workbookOf(&sheet)->lists.value(QStringLiteral("sheets"))) {
        if (candidate.get() == &sheet)
            return rangeOf(ctx, candidate, given ? *given : cellAt(sheet, x, y));
    }
    raise();
}

Variant bottomRightCell(Ctx& ctx) {
    return cornerCell(ctx, true);
}
Variant topLeftCell(Ctx& ctx) {
    return cornerCell(ctx, false);
}

// Tables

MemberTable commonSheetMembers() {
    return {
        {"Name", name},
        {"CodeName", codeName},
        {"Visible", visible, setVisible},
        {"Activate", activate},
        {"Unprotect", unprotect},
        {"ProtectContents", protectContents},
        {"Parent", parent},
        {"Index", index},
        {"Shapes", collectionMember},
        {"ChartObjects", collectionMember},
        {"OLEObjects", collectionMember},
        {"DrawingObjects", collectionMember},
    };
}

// Drawing collections that worksheets and dialog sheets have (form controls included).
void addDrawingCollections(MemberTable& table) {
    for (const char* name : {"Buttons", "CheckBoxes", "DropDowns", "ListBoxes", "Spinners",
                             "Labels", "TextBoxes", "OptionButtons", "GroupBoxes", "GroupObjects",
                             "Pictures", "Arcs", "Lines", "Rectangles", "Drawings", "Ovals"})
        table.push_back({name, collectionMember});
}

} // namespace

const MemberTable& worksheetMembers() {
    static const MemberTable table = [] {
        MemberTable t = commonSheetMembers();
        addDrawingCollections(t);
        for (const char* name :
             {"Comments", "Hyperlinks", "Scripts", "SmartTags", "CustomProperties", "QueryTables"})
            t.push_back({name, collectionMember});
        t.push_back({"Outline", outline});
        t.push_back({"UsedRange", usedRange});
        t.push_back({"Range", range});
        t.push_back({"Cells", cells});
        t.push_back({"Rows", sheetRows});
        t.push_back({"Columns", sheetColumns});
        return t;
    }();
    return table;
}

const MemberTable& dialogSheetMembers() {
    static const MemberTable table = [] {
        MemberTable t = commonSheetMembers();
        addDrawingCollections(t);
        return t;
    }();
    return table;
}

const MemberTable& chartSheetMembers() {
    static const MemberTable table = [] {
        MemberTable t = commonSheetMembers();
        t.push_back({"ChartType", chartType});
        t.push_back({"HasTitle", hasTitle});
        t.push_back({"ChartTitle", chartTitle});
        t.push_back({"SeriesCollection", collectionMember});
        return t;
    }();
    return table;
}

const MemberTable& outlineMembers() {
    static const MemberTable table = {{"ShowLevels", showLevels}};
    return table;
}

const MemberTable& chartTitleMembers() {
    static const MemberTable table = {{"Text", titleText}, {"Characters", characters}};
    return table;
}

const MemberTable& charactersMembers() {
    static const MemberTable table = {{"Text", titleText}};
    return table;
}

const MemberTable& seriesMembers() {
    static const MemberTable table = {{"Formula", formula}};
    return table;
}

const MemberTable& shapeMembers() {
    static const MemberTable table = {
        {"Name", name},
        {"Left", left},
        {"Top", top},
        {"Width", width},
        {"Height", height},
        {"Select", selectShape},
        {"BottomRightCell", bottomRightCell},
        {"TopLeftCell", topLeftCell},
    };
    return table;
}

const MemberTable& controlMembers() {
    static const MemberTable table = [] {
        MemberTable t = shapeMembers();
        t.push_back({"Caption", caption});
        t.push_back({"OnAction", onAction});
        return t;
    }();
    return table;
}

} // namespace memengine
