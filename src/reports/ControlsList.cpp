#include "ControlsList.h"

#include "SortKeys.h"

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
