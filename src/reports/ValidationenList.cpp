#include "ValidationenList.h"

#include "SortKeys.h"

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
