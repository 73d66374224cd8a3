#include "ControlsList.h"

#include "AutomationError.h"
#include "LocateContext.h"
#include "ReportContext.h"
#include "SortKeys.h"

using excel::Variant;

std::vector<ReportList::Column> controlsColumns() {
    return {{QStringLiteral("Sheet-Name"), 80}, {QStringLiteral("Adresse"), 80},
            {QStringLiteral("Art"), 80},        {QStringLiteral("Caption"), 80},
            {QStringLiteral("OnAction"), 100},  {QStringLiteral("Left"), 50},
            {QStringLiteral("Top"), 50},        {QStringLiteral("Width"), 50},
            {QStringLiteral("Height"), 50}};
}

ReportList::SortKey controlsSortKey(int order) {
    switch (order) {
    case 0:
        return joinedTextKey({ControlsCol::SheetName, ControlsCol::Adresse});
    case 1:
        // Kind and sheet run together without a separator: a button on Tabelle1 gives
        // "ButtonTabelle1 - $C$5:$C$5".
        return {[](const ReportList& list, int row) {
                    return list.text(row, ControlsCol::Art) +
                           list.text(row, ControlsCol::SheetName) + QStringLiteral(" - ") +
                           list.text(row, ControlsCol::Adresse);
                },
                {}};
    default:
        return {};
    }
}

namespace {

struct ControlKind {
    const char* collection; // the sheet member listing the kind
    const char* art;        // the "Art" text
    bool hasCaption;
};

// In the order the report walks them on each sheet.
constexpr ControlKind kKinds[] = {
    {"Buttons", "Button", true},      {"CheckBoxes", "CheckBox", true},
    {"DropDowns", "DropDown", false}, {"ListBoxes", "ListBox", false},
    {"Spinners", "Spinner", false},   {"Labels", "Label", false},
    {"TextBoxes", "TextBox", false},
};

const ControlKind* kindOfArt(const QString& art) {
    for (const ControlKind& kind : kKinds) {
        if (art == QLatin1String(kind.art))
            return &kind;
    }
    return nullptr;
}

// "$C$5:$C$5": the first and the last cell of the range under the control's bottom-right corner.
QString bottomRightAddress(const Variant& sheet, const Variant& control) {
    const Variant corner = control.get("BottomRightCell");
    if (corner.isEmpty() || corner.isNull())
        return QString();
    const int row = corner.get("Row").toInt();
    const int rows = corner.get("Rows").get("Count").toInt();
    const int column = corner.get("Column").toInt();
    const int columns = corner.get("Columns").get("Count").toInt();
    excel::Args firstCell{row, column};
    const Variant first = sheet.get("Cells").invoke("Item", firstCell);
    const Variant last = sheet.get("Cells").call("Item", {row + rows - 1, column + columns - 1});
    return first.get("Address").toString() + QLatin1Char(':') + last.get("Address").toString();
}

void listKind(ReportContext& ctx, ReportList& list, const Variant& sheet, const QString& sheetName,
              const ControlKind& kind) {
    if (sheet.get(kind.collection).isEmpty())
        return;
    if (sheet.get(kind.collection).isNull())
        return;
    const int count = sheet.get(kind.collection).get("Count").toInt();
    for (int j = 1; j <= count; ++j) {
        ctx.progressStep();
        const Variant control = sheet.get(kind.collection).call("Item", {j});
        const QString address = bottomRightAddress(sheet, control);
        const int left = control.get("Left").toInt();
        const int top = control.get("Top").toInt();
        const int width = control.get("Width").toInt();
        const int height = control.get("Height").toInt();
        const QString caption = kind.hasCaption ? control.get("Caption").toString() : QString();
        const QString macro = control.get("OnAction").toString();
        list.appendRow({sheetName, address, QLatin1String(kind.art), caption, macro,
                        QString::number(left), QString::number(top), QString::number(width),
                        QString::number(height)});
    }
}

} // namespace

void getControlsInfos(ReportContext& ctx, ReportList& list) {
    const int sheets = ctx.application().get("ActiveWorkbook").get("Sheets").get("Count").toInt();
    for (int i = 1; i <= sheets; ++i) {
        const Variant sheet =
            ctx.application().get("ActiveWorkbook").get("Sheets").call("Item", {i});
        const QString sheetName = sheet.get("Name").toString();
        for (const ControlKind& kind : kKinds) {
            // A sheet without this kind (a chart sheet has none) or a control that cannot be
            // read ends only this kind's walk on this sheet.
            try {
                listKind(ctx, list, sheet, sheetName, kind);
            } catch (const excel::AutomationError&) {
            }
        }
    }
}

void locateControls(LocateContext& ctx, const ReportList& list, int selectedRow) {
    if (!ctx.excelInit() || ctx.workbookState() != enShown || selectedRow < 0 ||
        selectedRow >= list.rows())
        return;
    const QString sheetName = list.text(selectedRow, ControlsCol::SheetName);
    const QString art = list.text(selectedRow, ControlsCol::Art);
    if (sheetName.isEmpty() || art.isEmpty())
        return;
    if (!ctx.activateSheet(sheetName))
        return;
    const int top = list.text(selectedRow, ControlsCol::Top).toInt();
    const int left = list.text(selectedRow, ControlsCol::Left).toInt();
    const int width = list.text(selectedRow, ControlsCol::Width).toInt();
    const int height = list.text(selectedRow, ControlsCol::Height).toInt();
    const ControlKind* kind = kindOfArt(art);
    if (!kind)
        return;

    const Variant controls =
        ctx.application().get("ActiveWorkbook").get("ActiveSheet").get(kind->collection);
    const int count = controls.get("Count").toInt();
    Variant found;
    for (int k = 1; k <= count; ++k) {
        const Variant control = controls.call("Item", {k});
        // Read in this order, stopping at the first difference.
        if (control.get("Top").toInt() != top || control.get("Left").toInt() != left ||
            control.get("Width").toInt() != width || control.get("Height").toInt() != height)
            continue;
        found = control;
        break;
    }
    if (found.isEmpty() || found.isNull())
        return;
    found.call("Select");
    ctx.highlightArea(top, left, width, height);
}
