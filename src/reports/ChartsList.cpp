#include "ChartsList.h"

#include "SortKeys.h"

std::vector<ReportList::Column> chartsColumns() {
    return {{QStringLiteral("Code-Name"), 100},
            {QStringLiteral("Chart-Titel"), 160},
            {QStringLiteral("Chart-Typ"), 100},
            {QStringLiteral("Sheet-Name"), 80},
            {QStringLiteral("Formeln"), 180}};
}

ReportList::SortKey chartsSortKey(int order) {
    switch (order) {
    case 0:
        return joinedTextKey({ChartsCol::CodeName});
    case 1:
        return joinedTextKey({ChartsCol::SheetName, ChartsCol::ChartTitel});
    default:
        return {};
    }
}
