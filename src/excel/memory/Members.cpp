#include "Members.h"

#include "A1Text.h"

namespace memengine {

using excel::Variant;

const MemberTable& membersOf(Kind kind) {
    switch (kind) {
    case Kind::Application:
        return applicationMembers();
    case Kind::Workbooks:
        return workbooksMembers();
    case Kind::Workbook:
        return workbookMembers();
    case Kind::Worksheet:
    case Kind::MacroSheet:
        return worksheetMembers();
    case Kind::ChartSheet:
        return chartSheetMembers();
    case Kind::DialogSheet:
        return dialogSheetMembers();
    case Kind::Collection:
        return collectionMembers();
    case Kind::Item:
        return itemMembers();
    case Kind::Outline:
        return outlineMembers();
    case Kind::Range:
        return rangeMembers();
    case Kind::RangeRows:
        return rangeRowsMembers();
    case Kind::RangeColumns:
        return rangeColumnsMembers();
    case Kind::Validation:
        return validationMembers();
    case Kind::Name:
        return nameMembers();
    case Kind::ChartTitle:
        return chartTitleMembers();
    case Kind::Characters:
        return charactersMembers();
    case Kind::Series:
        return seriesMembers();
    case Kind::Shape:
        return shapeMembers();
    case Kind::Control:
        return controlMembers();
    case Kind::Window:
        return windowMembers();
    case Kind::Pane:
        return paneMembers();
    case Kind::VBProject:
        return vbProjectMembers();
    case Kind::References:
        return referencesMembers();
    case Kind::Reference:
        return referenceMembers();
    case Kind::Component:
        return componentMembers();
    case Kind::CodeModule:
        return codeModuleMembers();
    case Kind::Cell:
        break;
    }
    static const MemberTable none;
    return none;
}

Node* workbookOf(Node* node) {
    while (node && node->kind != Kind::Workbook)
        node = node->parent;
    return node;
}

excel::Grid gridOf(const Node& node) {
    const Node* workbook = &node;
    while (workbook->kind != Kind::Workbook && workbook->parent)
        workbook = workbook->parent;
    return excel::Grid{workbook->integer("gridrows", excel::kXlsGrid.rows),
                       workbook->integer("gridcolumns", excel::kXlsGrid.columns)};
}

NodePtr activeWorkbook(Instance& instance) {
    return instance.application->links.value(QStringLiteral("activeworkbook"));
}

namespace {

// "(k)" for node's place in its owner's list.
QString indexIn(const Node& node, const char* list) {
    if (!node.parent)
        return QStringLiteral("(?)");
    const QList<NodePtr>& entries = node.parent->lists.value(QLatin1String(list));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].get() == &node)
            return QStringLiteral("(%1)").arg(i + 1);
    }
    return QStringLiteral("(?)");
}

QString parentPath(const Node& node) {
    return node.parent ? pathOf(*node.parent) : QString();
}

} // namespace

QString pathOf(const Node& node) {
    switch (node.kind) {
    case Kind::Application:
        return QStringLiteral("Application");
    case Kind::Workbook:
        return QLatin1Char('[') + node.text("name") + QLatin1Char(']');
    case Kind::Worksheet:
    case Kind::ChartSheet:
    case Kind::DialogSheet:
    case Kind::MacroSheet:
        return parentPath(node) + node.text("name");
    case Kind::Cell:
        return parentPath(node) + QLatin1Char('!') +
               excel::absoluteAddress(excel::CellArea{node.integer("row"), node.integer("column"),
                                                      node.integer("row"), node.integer("column")},
                                      gridOf(node));
    case Kind::Shape:
        return parentPath(node) + QStringLiteral(".Shapes") + indexIn(node, "shapes");
    case Kind::Name:
        return parentPath(node) + QStringLiteral(".Names") + indexIn(node, "names");
    case Kind::Series:
        return parentPath(node) + QStringLiteral(".SeriesCollection") + indexIn(node, "series");
    case Kind::VBProject:
        return parentPath(node) + QStringLiteral(".VBProject");
    case Kind::Window:
        return parentPath(node) + QStringLiteral(".Windows(1)");
    case Kind::Reference:
        return parentPath(node) + QStringLiteral(".References") + indexIn(node, "references");
    case Kind::Component:
        return parentPath(node) + QStringLiteral(".VBComponents") + indexIn(node, "components");
    default:
        return parentPath(node) + QStringLiteral(".?");
    }
}

Variant objectOf(Ctx& ctx, const NodePtr& node) {
    return objectOf(ctx, node, node ? node->kind : Kind::Application);
}

Variant objectOf(Ctx& ctx, const NodePtr& node, Kind view) {
    if (!node)
        return Variant(excel::DispatchPtr());
    Target target;
    target.kind = view;
    target.node = node;
    target.path = pathOf(*node);
    return ctx.child(std::move(target), node.get());
}

Variant rangeOf(Ctx& ctx, const NodePtr& sheet, const excel::CellArea& area) {
    Target target;
    target.kind = Kind::Range;
    target.node = sheet;
    target.area = area;
    target.path = pathOf(*sheet) + QLatin1Char('!') + excel::absoluteAddress(area, gridOf(*sheet));
    const Node* cell = nullptr;
    if (area.isCell()) {
        const auto it = sheet->cells.find({area.firstRow, area.firstColumn});
        if (it != sheet->cells.end())
            cell = it->second.get();
    }
    if (cell)
        return ctx.child(std::move(target), cell);
    return ctx.child(std::move(target));
}

Variant collectionOf(Ctx& ctx, const NodePtr& owner, const QString& name) {
    Target target;
    target.kind = Kind::Collection;
    target.node = owner;
    target.list = name.toLower();
    target.path = ctx.self.path + QLatin1Char('.') + name;
    return ctx.child(std::move(target));
}

} // namespace memengine
