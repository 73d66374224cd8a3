#include "VBAList.h"

#include "SortKeys.h"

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
