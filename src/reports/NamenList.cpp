#include "NamenList.h"

#include "SortKeys.h"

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
