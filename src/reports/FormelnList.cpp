#include "FormelnList.h"

#include "SortKeys.h"

std::vector<ReportList::Column> formelnColumns() {
    return {{QStringLiteral("Sheet-Name"), 80},
            {QStringLiteral("Adresse"), 80},
            {QStringLiteral("Formel"), 260},
            {QStringLiteral("Error"), 100}};
}

ReportList::SortKey formelnSortKey(int order) {
    switch (order) {
    case 0:
        return joinedTextKey({FormelnCol::SheetName, FormelnCol::Adresse});
    case 1:
        return joinedTextKey({FormelnCol::Formel});
    default:
        return {};
    }
}
