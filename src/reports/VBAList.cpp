#include "VBAList.h"

#include "AutomationError.h"
#include "Protocol.h"
#include "ReportContext.h"
#include "SortKeys.h"

#include <QRegularExpression>

using excel::Variant;

std::vector<ReportList::Column> vbaColumns() {
    return {{QStringLiteral("Name"), 160},
            {QStringLiteral("Typ"), 80},
            {QStringLiteral("Modul"), 100},
            {QStringLiteral("Code-Beginn"), 100},
            {QStringLiteral("Code Zeilenanz."), 100}};
}

ReportList::SortKey vbaSortKey(int order) {
    switch (order) {
    case 0:
        return joinedTextKey({VBACol::Name});
    case 1:
        return joinedTextKey({VBACol::Typ, VBACol::Name});
    case 2:
        return joinedTextKey({VBACol::Modul, VBACol::Name});
    default:
        return {};
    }
}

namespace {

const QString kVbeGuid = QStringLiteral("{0002E157-0000-0000-C000-000000000046}");
constexpr int kStandardModule = 1;

// Without a line break, so that the reason stays on one protocol line.
QString oneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString asciiUpper(QString text) {
    for (QChar& c : text) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return text;
}

void ensureVbeReference(ReportContext& ctx, const Variant& project) {
    const Variant references = project.get("References");
    const int count = references.get("Count").toInt();
    bool present = false;
    // All references are read, also after a match.
    for (int i = 1; i <= count; ++i) {
        if (references.call("Item", {i}).get("Guid").toString() == kVbeGuid)
            present = true;
    }
    if (present)
        return;
    ctx.protocol().append(QString());
    ctx.protocol().append(QStringLiteral("-> Add VBE-Guid! - ") + kVbeGuid);
    references.call("AddFromGuid", {kVbeGuid, 5, 3});
}

// The declaration line names the procedure's kind by its keyword after the modifiers; comments
// and blank lines above it do not count. Property procedures are neither Function nor Sub.
QString procedureType(const QString& declarationLine) {
    static const QRegularExpression blanks(QStringLiteral("[\\s]+"));
    const QStringList words = asciiUpper(declarationLine).split(blanks, Qt::SkipEmptyParts);
    for (const QString& word : words) {
        if (word == QLatin1String("PUBLIC") || word == QLatin1String("PRIVATE") ||
            word == QLatin1String("FRIEND") || word == QLatin1String("STATIC"))
            continue;
        if (word == QLatin1String("FUNCTION"))
            return QStringLiteral("Function");
        if (word == QLatin1String("SUB"))
            return QStringLiteral("Sub");
        break;
    }
    return QStringLiteral("-");
}

// Procedure spans follow each other without a gap after the declarations, so probing the first
// line after each span reaches every procedure, also one of one or two lines at the module's
// end. A module of declarations only is not probed at all: the editor knows no procedure there.
void listProcedures(ReportContext& ctx, ReportList& list, const Variant& code,
                    const QString& moduleName, Variant& kind) {
    int probe = code.get("CountOfDeclarationLines").toInt() + 1;
    while (probe <= code.get("CountOfLines").toInt()) {
        ctx.progressStep();
        const int row = list.appendRow();
        excel::Args lineArgs{probe, kind};
        const QString name = code.invoke("ProcOfLine", lineArgs).toString();
        kind = lineArgs[1];
        list.setText(row, VBACol::Name, name);
        excel::Args startArgs{name, kind};
        const int start = code.invoke("ProcStartLine", startArgs).toInt();
        kind = startArgs[1];
        excel::Args countArgs{name, kind};
        const int count = code.invoke("ProcCountLines", countArgs).toInt();
        kind = countArgs[1];
        excel::Args bodyArgs{name, kind};
        const int body = code.invoke("ProcBodyLine", bodyArgs).toInt();
        kind = bodyArgs[1];
        list.setText(row, VBACol::Typ, procedureType(code.call("Lines", {body, 1}).toString()));
        list.setText(row, VBACol::Modul, moduleName);
        list.setText(row, VBACol::CodeBeginn, QString::number(start));
        list.setText(row, VBACol::CodeZeilen, QString::number(count));
        // A name used twice in a module gets the first one's span, which lies before the probe:
        // probing on from there would never end.
        const int next = start + count;
        if (next <= probe)
            break;
        probe = next;
    }
}

} // namespace

void getVBAInfos(ReportContext& ctx, ReportList& list) {
    const Variant workbook = ctx.application().get("ActiveWorkbook");
    Variant project;
    try {
        project = workbook.get("VBProject");
    } catch (const excel::AutomationError& e) {
        ctx.protocol().append(QStringLiteral("VBA-Projekt kann nicht gelesen werden: ") +
                              oneLine(e.message()));
        return;
    }
    ensureVbeReference(ctx, project);

    // The procedure kind lives across all modules; ProcOfLine sets it for the calls after it.
    Variant kind(0);
    const Variant components = project.get("VBComponents");
    const int count = components.get("Count").toInt();
    for (int j = 1; j <= count; ++j) {
        const Variant component = components.call("Item", {j});
        const QString moduleName = component.get("Name").toString();
        const Variant code = component.get("CodeModule");
        if (component.get("Type").toInt() == kStandardModule)
            listProcedures(ctx, list, code, moduleName, kind);
    }
}
