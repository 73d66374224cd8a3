#include "ShapesList.h"

#include "SortKeys.h"

std::vector<ReportList::Column> shapesColumns() {
    return {{QStringLiteral("Name"), 160}, {QStringLiteral("Sheet-Name"), 120},
            {QStringLiteral("Left"), 50},  {QStringLiteral("Top"), 50},
            {QStringLiteral("Width"), 50}, {QStringLiteral("Height"), 50}};
}

ReportList::SortKey shapesSortKey(int order) {
    switch (order) {
    case 0:
        return joinedTextKey({ShapesCol::Name});
    case 1:
        return joinedTextKey({ShapesCol::SheetName, ShapesCol::Name});
    default:
        return {};
    }
}
