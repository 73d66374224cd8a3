#include "CodeModuleText.h"
#include "Members.h"

// The VBA project: references, components and their code modules.
namespace memengine {

using excel::Variant;

namespace {

const QString kReferences = QStringLiteral("references");

Node& self(Ctx& ctx) {
    return *ctx.self.node;
}

Variant projectName(Ctx&) {
    return Variant(QStringLiteral("VBAProject"));
}

Variant references(Ctx& ctx) {
    Target target;
    target.kind = Kind::References;
    target.node = ctx.self.node;
    target.list = kReferences;
    target.path = ctx.self.path + QStringLiteral(".References");
    return ctx.child(std::move(target));
}

// The type libraries whose names the engine knows when code adds them by GUID.
QString libraryName(const QString& guid) {
    if (guid.compare(QLatin1String("{0002E157-0000-0000-C000-000000000046}"),
                     Qt::CaseInsensitive) == 0)
        return QStringLiteral("VBIDE");
    return QString();
}

// Adds to the project in memory only; a library already referenced is refused as VBA does.
Variant addFromGuid(Ctx& ctx) {
    const QString guid = ctx.arg(0).toString();
    for (const NodePtr& ref : self(ctx).lists.value(kReferences)) {
        if (ref->text("guid").compare(guid, Qt::CaseInsensitive) == 0)
            raise(QStringLiteral("Name steht in Konflikt mit vorhandenem Modul, Projekt oder "
                                 "vorhandener Objektbibliothek"));
    }
    auto ref = std::make_shared<Node>(Kind::Reference);
    ref->parent = ctx.self.node.get();
    ref->set("guid", guid);
    ref->set("name", libraryName(guid));
    ref->set("major", ctx.arg(1).toInt());
    ref->set("minor", ctx.arg(2).toInt());
    self(ctx).lists[kReferences].append(ref);
    return objectOf(ctx, ref);
}

Variant guid(Ctx& ctx) {
    return self(ctx).prop("guid");
}
Variant name(Ctx& ctx) {
    return self(ctx).prop("name");
}
Variant major(Ctx& ctx) {
    return self(ctx).integer("major");
}
Variant minor(Ctx& ctx) {
    return self(ctx).integer("minor");
}
Variant type(Ctx& ctx) {
    return self(ctx).integer("type", 1);
}

Variant codeModule(Ctx& ctx) {
    Target target;
    target.kind = Kind::CodeModule;
    target.node = ctx.self.node;
    target.path = ctx.self.path + QStringLiteral(".CodeModule");
    return ctx.child(std::move(target));
}

// Code module: the editor's answers for the component's text.

template <typename Answer> Variant ask(Ctx& ctx, Answer&& answer) {
    try {
        return answer(vba::CodeModuleText(self(ctx).text("code")));
    } catch (const vba::CodeModuleError& e) {
        raise(e.message());
    }
}

vba::ProcKind procKind(const Variant& value) {
    const int kind = value.isMissing() ? 0 : value.toInt();
    if (kind < 0 || kind > 3)
        raise(QStringLiteral("Ungültiger Prozeduraufruf oder ungültiges Argument"));
    return static_cast<vba::ProcKind>(kind);
}

Variant countOfLines(Ctx& ctx) {
    return ask(ctx, [](const vba::CodeModuleText& m) { return Variant(m.countOfLines()); });
}

Variant countOfDeclarationLines(Ctx& ctx) {
    return ask(ctx,
               [](const vba::CodeModuleText& m) { return Variant(m.countOfDeclarationLines()); });
}

// ProcOfLine(line, kind): writes the procedure's kind back into its second argument.
Variant procOfLine(Ctx& ctx) {
    const int line = ctx.arg(0).toInt();
    return ask(ctx, [&](const vba::CodeModuleText& m) {
        vba::ProcKind kind = vba::ProcKind::Proc;
        const QString name = m.procOfLine(line, &kind);
        if (ctx.args.size() > 1)
            ctx.args[1] = Variant(static_cast<int>(kind));
        return Variant(name);
    });
}

Variant procStartLine(Ctx& ctx) {
    const QString name = ctx.arg(0).toString();
    const vba::ProcKind kind = procKind(ctx.arg(1));
    return ask(ctx,
               [&](const vba::CodeModuleText& m) { return Variant(m.procStartLine(name, kind)); });
}

Variant procCountLines(Ctx& ctx) {
    const QString name = ctx.arg(0).toString();
    const vba::ProcKind kind = procKind(ctx.arg(1));
    return ask(ctx,
               [&](const vba::CodeModuleText& m) { return Variant(m.procCountLines(name, kind)); });
}

Variant procBodyLine(Ctx& ctx) {
    const QString name = ctx.arg(0).toString();
    const vba::ProcKind kind = procKind(ctx.arg(1));
    return ask(ctx,
               [&](const vba::CodeModuleText& m) { return Variant(m.procBodyLine(name, kind)); });
}

Variant lines(Ctx& ctx) {
    const int start = ctx.arg(0).toInt();
    const int count = ctx.arg(1).toInt();
    return ask(ctx, [&](const vba::CodeModuleText& m) { return Variant(m.lines(start, count)); });
}

} // namespace

const MemberTable& vbProjectMembers() {
    static const MemberTable table = {
        {"Name", projectName},
        {"References", references},
        {"VBComponents", collectionMember},
    };
    return table;
}

const MemberTable& referencesMembers() {
    static const MemberTable table = {
        {"Count", collectionCount},
        {"Item", collectionItem},
        {"AddFromGuid", addFromGuid},
    };
    return table;
}

const MemberTable& referenceMembers() {
    static const MemberTable table = {
        {"Guid", guid}, {"Name", name}, {"Major", major}, {"Minor", minor}};
    return table;
}

const MemberTable& componentMembers() {
    static const MemberTable table = {{"Name", name}, {"Type", type}, {"CodeModule", codeModule}};
    return table;
}

const MemberTable& codeModuleMembers() {
    static const MemberTable table = {
        {"CountOfLines", countOfLines},
        {"CountOfDeclarationLines", countOfDeclarationLines},
        {"ProcOfLine", procOfLine},
        {"ProcStartLine", procStartLine},
        {"ProcCountLines", procCountLines},
        {"ProcBodyLine", procBodyLine},
        {"Lines", lines},
    };
    return table;
}

} // namespace memengine
