#include "NamenList.h"

#include "AutomationError.h"
#include "LocateContext.h"
#include "ReportContext.h"
#include "SortKeys.h"

using excel::Variant;

namespace {

constexpr int kMacroTypeNone = -4142;

QString kindText(int macroType) {
    switch (macroType) {
    case kMacroTypeNone:
        return QStringLiteral("None");
    case 1:
        return QStringLiteral("Function");
    case 2:
        return QStringLiteral("Command");
    case 3:
        return QStringLiteral("NotXLM");
    default:
        return QStringLiteral("???");
    }
}

bool isAbsent(const Variant& value) {
    return value.isEmpty() || value.isNull() || value.isNothing();
}

// What one name's row holds; filled step by step, so a failing read keeps what came before.
struct NameRow {
    QString kind;
    int rows = 0;
    int columns = 0;
    QString sheetName;
    QString address;
    bool rangeRead = false;
};

void readRange(ReportContext& ctx, const Variant& name, NameRow& row) {
    const Variant range = name.get(QStringLiteral("RefersToRange"));
    if (isAbsent(range))
        return;
    const Variant sheet = range.get(QStringLiteral("Worksheet"));
    try {
        sheet.call(QStringLiteral("Unprotect"), {ctx.pagePassword()});
    } catch (const excel::AutomationError&) {
        // A wrong password leaves the sheet protected; its range can still be read.
    }
    row.kind = QStringLiteral("Range");
    const int firstRow = range.get(QStringLiteral("Row")).toInt();
    row.rows = range.get(QStringLiteral("Rows")).get(QStringLiteral("Count")).toInt();
    const int firstColumn = range.get(QStringLiteral("Column")).toInt();
    row.columns = range.get(QStringLiteral("Columns")).get(QStringLiteral("Count")).toInt();
    row.sheetName = sheet.get(QStringLiteral("Name")).toString();
    const Variant first =
        sheet.get(QStringLiteral("Cells")).call(QStringLiteral("Item"), {firstRow, firstColumn});
    const Variant last =
        sheet.get(QStringLiteral("Cells"))
            .call(QStringLiteral("Item"), {firstRow + row.rows - 1, firstColumn + row.columns - 1});
    row.address = first.get(QStringLiteral("Address")).toString() + QLatin1Char(':') +
                  last.get(QStringLiteral("Address")).toString();
    row.rangeRead = true;
}

} // namespace

std::vector<ReportList::Column> namenColumns() {
    return {{QStringLiteral("Name"), 120},
            {QStringLiteral("Typ"), 60},
            {QStringLiteral("Anzahl"), 50},
            {QStringLiteral("Sheet-Name"), 100},
            {QStringLiteral("Adresse"), 100}};
}

ReportList::SortKey namenSortKey(int order) {
    switch (order) {
    case 0:
        return joinedTextKey({NamenCol::Name});
    case 1:
        return numberKey(NamenCol::Anzahl);
    case 2:
        return joinedTextKey({NamenCol::Name, NamenCol::SheetName});
    default:
        return {};
    }
}

void getNamenInfos(ReportContext& ctx, ReportList& list) {
    const Variant names =
        ctx.application().get(QStringLiteral("ActiveWorkbook")).get(QStringLiteral("Names"));
    const int count = names.get(QStringLiteral("Count")).toInt();
    for (int i = 1; i <= count; ++i) {
        ctx.progressStep();
        const Variant name = names.call(QStringLiteral("Item"), {i});
        const QString nameText = name.get(QStringLiteral("Name")).toString();
        const int macroType = name.get(QStringLiteral("MacroType")).toInt();

        NameRow row;
        row.kind = kindText(macroType);
        try {
            readRange(ctx, name, row);
        } catch (const excel::AutomationError&) {
            // No range (a constant, a formula, a broken reference): listed without one.
        }
        if (!row.rangeRead && macroType == kMacroTypeNone) {
            row.address.clear();
            try {
                row.address = name.get(QStringLiteral("Value")).toString();
            } catch (const excel::AutomationError&) {
            }
        }
        // 64 bits: a whole-sheet range has more cells than a 32-bit product holds.
        const qint64 cells = static_cast<qint64>(row.rows) * row.columns;
        list.appendRow({nameText, row.kind, QString::number(cells), row.sheetName, row.address});
    }
}

void locateNamen(LocateContext& ctx, const ReportList& list, int selectedRow) {
    if (!ctx.excelInit() || ctx.workbookState() != enShown || selectedRow < 0 ||
        selectedRow >= list.rows())
        return;
    const QString sheetName = list.text(selectedRow, NamenCol::SheetName);
    const QString address = list.text(selectedRow, NamenCol::Adresse);
    if (sheetName.isEmpty() || address.isEmpty())
        return;
    if (!ctx.activateSheet(sheetName))
        return;
    const Variant range = ctx.application()
                              .get(QStringLiteral("ActiveWorkbook"))
                              .get(QStringLiteral("ActiveSheet"))
                              .call(QStringLiteral("Range"), {address, Variant::missing()});
    if (isAbsent(range))
        return;
    range.call(QStringLiteral("Select"));
    const int top = range.get(QStringLiteral("Top")).toInt();
    const int left = range.get(QStringLiteral("Left")).toInt();
    const int width = range.get(QStringLiteral("Width")).toInt();
    const int height = range.get(QStringLiteral("Height")).toInt();
    ctx.highlightArea(top, left, width, height);
}
