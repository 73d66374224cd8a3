#include "Members.h"

// Workbook.
namespace memengine {

using excel::Variant;

namespace {

const QString kWorkbooks = QStringLiteral("workbooks");
const QString kActiveWorkbook = QStringLiteral("activeworkbook");

Variant name(Ctx& ctx) {
    return ctx.self.node->prop("name");
}
Variant fullName(Ctx& ctx) {
    return ctx.self.node->prop("fullname");
}

// Nothing here changes a workbook by itself: it stays saved until Saved is put False.
Variant saved(Ctx& ctx) {
    const Variant value = ctx.self.node->prop("saved");
    return value.isEmpty() ? Variant(true) : value;
}
void setSaved(Ctx& ctx, const Variant& value) {
    ctx.self.node->set("saved", value.toBool());
}

Variant activeSheet(Ctx& ctx) {
    return objectOf(ctx, ctx.self.node->links.value(QStringLiteral("activesheet")));
}

Variant vbProject(Ctx& ctx) {
    return objectOf(ctx, ctx.self.node->links.value(QStringLiteral("vbproject")));
}

Variant close(Ctx& ctx) {
    Node& app = *ctx.instance->application;
    QList<NodePtr>& open = app.lists[kWorkbooks];
    open.removeIf([&](const NodePtr& w) { return w == ctx.self.node; });
    if (app.links.value(kActiveWorkbook) == ctx.self.node) {
        if (open.isEmpty())
            app.links.remove(kActiveWorkbook);
        else
            app.links.insert(kActiveWorkbook, open.last());
    }
    return Variant();
}

Variant activate(Ctx& ctx) {
    if (ctx.instance->application->lists.value(kWorkbooks).contains(ctx.self.node))
        ctx.instance->application->links.insert(kActiveWorkbook, ctx.self.node);
    return Variant();
}

} // namespace

const MemberTable& workbookMembers() {
    static const MemberTable table = {
        {"Name", name},
        {"FullName", fullName},
        {"Sheets", collectionMember},
        {"Worksheets", collectionMember},
        {"Charts", collectionMember},
        {"DialogSheets", collectionMember},
        {"Names", collectionMember},
        {"Modules", collectionMember},
        {"CustomViews", collectionMember},
        {"Windows", collectionMember},
        {"PublishObjects", collectionMember},
        {"ActiveSheet", activeSheet},
        {"VBProject", vbProject},
        {"Close", close},
        {"Activate", activate},
        {"Saved", saved, setSaved},
    };
    return table;
}

} // namespace memengine
