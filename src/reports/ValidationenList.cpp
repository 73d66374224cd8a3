#include "ValidationenList.h"

#include "AutomationError.h"
#include "CellWalk.h"
#include "CellWalkProgress.h"
#include "LocateContext.h"
#include "ReportContext.h"
#include "SortKeys.h"

#include <array>

using excel::Variant;

namespace {

// A read that may fail on its own; the text stays empty then.
template <typename Read> QString textOr(Read read) {
    try {
        return read().toString();
    } catch (const excel::AutomationError&) {
        return QString();
    }
}

struct ValidationRow {
    QString address;
    QString typeName;
    QString reference;
    QString format;
};

// One cell's validation as the list shows it; the type name stays empty when the cell has none
// or when any read outside the single guarded ones fails.
ValidationRow readValidation(const Variant& cell) {
    ValidationRow row;
    try {
        const Variant first = cell.get("Validation");
        if (first.isEmpty() || first.isNothing())
            return row;
        if (cell.get("Validation").isNull())
            return row;
        const Variant validation = cell.get("Validation");

        const Variant type = validation.get("Type");
        if (type.isEmpty() || type.isNothing())
            return row;
        if (validation.get("Type").isNull())
            return row;

        row.address = textOr([&] { return cell.get("Address"); });
        int typeNumber = 0;
        try {
            typeNumber = validation.get("Type").toInt();
        } catch (const excel::AutomationError&) {
            // Type 0, "ValidateInputOnly".
        }
        const QString formula1 = textOr([&] { return validation.get("Formula1"); });
        const QString formula2 = textOr([&] { return validation.get("Formula2"); });
        row.format = textOr([&] { return cell.get("NumberFormat"); });
        row.reference = !formula1.isEmpty() && !formula2.isEmpty()
                            ? formula1 + QStringLiteral(" - ") + formula2
                            : formula1;
        row.typeName = validationTypeName(typeNumber);
    } catch (const excel::AutomationError&) {
        // The type name is set last, so it stays empty: no row.
    }
    return row;
}

// The used range is read once more before its size, in the same guard.
UsedBlock usedBlockAfterReadingIt(const Variant& sheet) {
    sheet.get("UsedRange");
    return usedBlockOf(sheet);
}

} // namespace

std::vector<ReportList::Column> validationenColumns() {
    return {{QStringLiteral("Sheet-Name"), 80},
            {QStringLiteral("Adresse"), 80},
            {QStringLiteral("Validationstyp"), 120},
            {QStringLiteral("Validationsref."), 160},
            {QStringLiteral("Format"), 100}};
}

ReportList::SortKey validationenSortKey(int order) {
    switch (order) {
    case 0:
        return joinedTextKey({ValidationenCol::SheetName, ValidationenCol::Adresse});
    case 1:
        return joinedTextKey({ValidationenCol::Validationstyp, ValidationenCol::Validationsref});
    default:
        return {};
    }
}

QString validationTypeName(int type) {
    static const std::array<const char*, 8> names = {
        "ValidateInputOnly", "ValidateWholeNumber", "ValidateDecimal",    "ValidateList",
        "ValidateDate",      "ValidateTime",        "ValidateTextLength", "ValidateCustom"};
    if (type < 0 || type >= int(names.size()))
        return QString();
    return QLatin1String(names[size_t(type)]);
}

void getValidationenInfos(ReportContext& ctx, ReportList& list, CellWalkProgress& progress) {
    walkUsedCells(
        ctx, progress, usedBlockAfterReadingIt, [&](const Variant& cell, const QString& sheetName) {
            const ValidationRow row = readValidation(cell);
            if (row.typeName.isEmpty())
                return;
            list.appendRow({sheetName, row.address, row.typeName, row.reference, row.format});
            progress.step();
        });
}

void locateValidationen(LocateContext& ctx, const ReportList& list, int selectedRow) {
    locateListedCell(ctx, list, selectedRow, ValidationenCol::SheetName, ValidationenCol::Adresse);
}
