#include "FormControls.h"
#include "Members.h"

#include <optional>

// Collections: Count and Item of sheets, names, shapes, form controls, series, components, and
// of the collections that a description only counts.
namespace memengine {

using excel::Variant;

namespace {

struct Entries {
    QList<NodePtr> nodes;
    std::optional<Kind> view; // how entries are seen; their own kind when not set
    int counted = -1;         // a collection that is only counted: its Count
};

QList<NodePtr> ofKind(const QList<NodePtr>& nodes, Kind kind) {
    QList<NodePtr> result;
    for (const NodePtr& n : nodes) {
        if (n->kind == kind)
            result.append(n);
    }
    return result;
}

Entries entriesOf(const Target& collection) {
    const Node& owner = *collection.node;
    const QString& list = collection.list;
    const QList<NodePtr> sheets = owner.lists.value(QStringLiteral("sheets"));
    if (owner.kind == Kind::Workbook) {
        if (list == QLatin1String("sheets"))
            return {sheets};
        if (list == QLatin1String("worksheets"))
            return {ofKind(sheets, Kind::Worksheet)};
        if (list == QLatin1String("charts"))
            return {ofKind(sheets, Kind::ChartSheet)};
        if (list == QLatin1String("dialogsheets"))
            return {ofKind(sheets, Kind::DialogSheet)};
        if (list == QLatin1String("names"))
            return {owner.lists.value(list)};
    }
    if (isSheet(owner.kind)) {
        const QList<NodePtr> shapes = owner.lists.value(QStringLiteral("shapes"));
        // DrawingObjects are the shapes unless the description counts them itself.
        if (list == QLatin1String("shapes") ||
            (list == QLatin1String("drawingobjects") && !owner.counts.contains(list)))
            return {shapes};
        if (list == QLatin1String("seriescollection"))
            return {owner.lists.value(QStringLiteral("series"))};
        const QString control = controlKindOf(list);
        if (!control.isEmpty()) {
            Entries entries{{}, Kind::Control};
            for (const NodePtr& shape : shapes) {
                if (shape->text("control") == control)
                    entries.nodes.append(shape);
            }
            return entries;
        }
    }
    if (owner.kind == Kind::VBProject && list == QLatin1String("vbcomponents"))
        return {owner.lists.value(QStringLiteral("components"))};
    if (list == QLatin1String("workbooks") || list == QLatin1String("references"))
        return {owner.lists.value(list)};
    return {{}, std::nullopt, owner.counts.value(list, 0)};
}

int countOf(const Entries& entries) {
    return entries.counted >= 0 ? entries.counted : static_cast<int>(entries.nodes.size());
}

} // namespace

Variant collectionCount(Ctx& ctx) {
    return countOf(entriesOf(ctx.self));
}

Variant collectionItem(Ctx& ctx) {
    const Entries entries = entriesOf(ctx.self);
    const Variant key = ctx.arg(0);
    int index = 0;
    if (key.kind() == Variant::Kind::Text) {
        for (qsizetype i = 0; i < entries.nodes.size() && index == 0; ++i) {
            // Excel looks names up ignoring case.
            if (entries.nodes[i]->text("name").compare(key.toString(), Qt::CaseInsensitive) == 0)
                index = static_cast<int>(i) + 1;
        }
    } else if (!key.isMissing()) {
        index = key.toInt();
    }
    if (index < 1 || index > countOf(entries))
        raise(QStringLiteral("Index außerhalb des gültigen Bereichs"));
    if (entries.counted >= 0) {
        Target target;
        target.kind = Kind::Item;
        target.node = ctx.self.node;
        target.path = ctx.self.path + QStringLiteral("(%1)").arg(index);
        return ctx.child(std::move(target));
    }
    const NodePtr& node = entries.nodes[index - 1];
    return objectOf(ctx, node, entries.view.value_or(node->kind));
}

Variant collectionMember(Ctx& ctx) {
    return collectionOf(ctx, ctx.self.node, ctx.member);
}

const MemberTable& collectionMembers() {
    static const MemberTable table = {{"Count", collectionCount}, {"Item", collectionItem}};
    return table;
}

const MemberTable& itemMembers() {
    static const MemberTable table;
    return table;
}

} // namespace memengine
