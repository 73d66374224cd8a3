#include "A1Text.h"
#include "Loader.h"
#include "Members.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

// Application, Workbooks, Window and Pane.
namespace memengine {

using excel::Variant;

namespace {

const QString kWorkbooks = QStringLiteral("workbooks");
const QString kActiveWorkbook = QStringLiteral("activeworkbook");

Node& application(Ctx& ctx) {
    return *ctx.instance->application;
}

Variant nothing() {
    return Variant(excel::DispatchPtr());
}

Variant visible(Ctx& ctx) {
    return application(ctx).prop("visible");
}
void setVisible(Ctx& ctx, const Variant& value) {
    application(ctx).set("visible", value.toBool());
}

Variant displayAlerts(Ctx& ctx) {
    return application(ctx).prop("displayalerts");
}
void setDisplayAlerts(Ctx& ctx, const Variant& value) {
    application(ctx).set("displayalerts", value.toBool());
}

Variant workbooks(Ctx& ctx) {
    Target target;
    target.kind = Kind::Workbooks;
    target.node = ctx.instance->application;
    target.list = kWorkbooks;
    target.path = QStringLiteral("Application.Workbooks");
    return ctx.child(std::move(target));
}

Variant activeWorkbookObject(Ctx& ctx) {
    return objectOf(ctx, activeWorkbook(*ctx.instance));
}

Variant activeWindow(Ctx& ctx) {
    const NodePtr workbook = activeWorkbook(*ctx.instance);
    return workbook ? objectOf(ctx, workbook->links.value(QStringLiteral("window"))) : nothing();
}

NodePtr activeSheetNode(Instance& instance) {
    const NodePtr workbook = activeWorkbook(instance);
    return workbook ? workbook->links.value(QStringLiteral("activesheet")) : NodePtr();
}

Variant activeSheet(Ctx& ctx) {
    return objectOf(ctx, activeSheetNode(*ctx.instance));
}

Variant selection(Ctx& ctx) {
    const NodePtr sheet = activeSheetNode(*ctx.instance);
    if (!sheet)
        return nothing();
    if (const NodePtr shape = sheet->links.value(QStringLiteral("selectedshape")))
        return objectOf(ctx, shape, shape->text("control").isEmpty() ? Kind::Shape : Kind::Control);
    if (!hasCells(sheet->kind))
        return nothing();
    const auto area = excel::parseA1(sheet->text("selection"), gridOf(*sheet));
    return rangeOf(ctx, sheet, area.value_or(excel::CellArea{}));
}

Variant quit(Ctx& ctx) {
    application(ctx).lists.remove(kWorkbooks);
    application(ctx).links.remove(kActiveWorkbook);
    ctx.instance->alive = false;
    return Variant();
}

Variant name(Ctx&) {
    return Variant(QStringLiteral("Microsoft Excel"));
}

// Workbooks

Variant adopt(Ctx& ctx, const NodePtr& workbook) {
    Node& app = application(ctx);
    workbook->parent = &app;
    app.lists[kWorkbooks].append(workbook);
    app.links.insert(kActiveWorkbook, workbook);
    return objectOf(ctx, workbook);
}

Variant add(Ctx& ctx) {
    const int number = ++ctx.instance->blankWorkbooks;
    return adopt(ctx, blankWorkbook(QStringLiteral("Mappe%1").arg(number)));
}

QByteArray readDescription(Instance& instance, const QString& path) {
    if (instance.files.contains(path))
        return instance.files.value(path);
    if (!QFileInfo::exists(path))
        raise(QStringLiteral("Die Datei \"%1\" wurde nicht gefunden.").arg(path));
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        raise(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(path));
    return file.readAll();
}

Variant open(Ctx& ctx) {
    const Variant fileName = ctx.arg(0);
    if (fileName.kind() != Variant::Kind::Text || fileName.toString().isEmpty())
        raise(QStringLiteral("Die Methode 'Open' braucht einen Dateinamen."));
    const QString path = fileName.toString();
    Node& app = application(ctx);
    for (const NodePtr& open : app.lists.value(kWorkbooks)) {
        if (open->text("fullname") == path) {
            app.links.insert(kActiveWorkbook, open);
            return objectOf(ctx, open);
        }
    }
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(readDescription(*ctx.instance, path), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        raise(QStringLiteral("Die Datei \"%1\" ist keine lesbare Arbeitsmappe.").arg(path));
    NodePtr workbook;
    try {
        workbook = loadWorkbook(document.object(), path);
    } catch (const DescriptionError& e) {
        raise(QStringLiteral("Die Arbeitsmappe \"%1\" ist fehlerhaft beschrieben: %2")
                  .arg(path, e.message()));
    }
    for (const NodePtr& open : app.lists.value(kWorkbooks)) {
        if (open->text("name").compare(workbook->text("name"), Qt::CaseInsensitive) == 0)
            raise(QStringLiteral("Es ist bereits eine Arbeitsmappe mit dem Namen \"%1\" geöffnet.")
                      .arg(workbook->text("name")));
    }
    return adopt(ctx, workbook);
}

// Window and pane: screen pixels = origin + points × pixels per point (zoom included).

Node& window(Ctx& ctx) {
    return *ctx.self.node;
}

Variant toScreen(Ctx& ctx, const char* origin) {
    const Node& w = window(ctx);
    return excel::roundHalfEven(w.number(origin) +
                                ctx.arg(0).toDouble() * w.number("pixelsperpoint"));
}

Variant pixelsX(Ctx& ctx) {
    return toScreen(ctx, "originx");
}
Variant pixelsY(Ctx& ctx) {
    return toScreen(ctx, "originy");
}

Variant activePane(Ctx& ctx) {
    if (!window(ctx).flag("activepane", true))
        return nothing();
    Target target;
    target.kind = Kind::Pane;
    target.node = ctx.self.node;
    target.path = ctx.self.path + QStringLiteral(".ActivePane");
    return ctx.child(std::move(target));
}

} // namespace

const MemberTable& applicationMembers() {
    static const MemberTable table = {
        {"Visible", visible, setVisible},
        {"DisplayAlerts", displayAlerts, setDisplayAlerts},
        {"Workbooks", workbooks},
        {"ActiveWorkbook", activeWorkbookObject},
        {"ActiveWindow", activeWindow},
        {"ActiveSheet", activeSheet},
        {"Selection", selection},
        {"Quit", quit},
        {"Name", name},
    };
    return table;
}

const MemberTable& workbooksMembers() {
    static const MemberTable table = {
        {"Count", collectionCount},
        {"Item", collectionItem},
        {"Add", add},
        {"Open", open},
    };
    return table;
}

const MemberTable& windowMembers() {
    static const MemberTable table = {
        {"ActivePane", activePane},
        {"PointsToScreenPixelsX", pixelsX},
        {"PointsToScreenPixelsY", pixelsY},
    };
    return table;
}

const MemberTable& paneMembers() {
    static const MemberTable table = {
        {"PointsToScreenPixelsX", pixelsX},
        {"PointsToScreenPixelsY", pixelsY},
    };
    return table;
}

} // namespace memengine
