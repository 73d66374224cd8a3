#include "ChartTypeNumber.h"

namespace lo {

namespace {

// Clustered, stacked, 100 % stacked.
int byStacking(const ChartLook& look, int clustered, int stacked, int percent) {
    if (look.percent)
        return percent;
    return look.stacked ? stacked : clustered;
}

int columnType(const ChartLook& look) {
    using Solid = ChartLook::Solid;
    if (!look.threeD)
        return look.horizontal ? byStacking(look, 57, 58, 59) : byStacking(look, 51, 52, 53);
    // Excel's numbers run per solid: column clustered, stacked, 100 %, then the same for bars,
    // then the deep column (cylinder 92..98, cone 99..105, pyramid 106..112).
    int first = 0;
    switch (look.solid) {
    case Solid::Box:
        if (look.horizontal)
            return byStacking(look, 60, 61, 62);
        return look.deep ? -4100 : byStacking(look, 54, 55, 56);
    case Solid::Cylinder:
        first = 92;
        break;
    case Solid::Cone:
        first = 99;
        break;
    case Solid::Pyramid:
        first = 106;
        break;
    }
    if (look.horizontal)
        return byStacking(look, first + 3, first + 4, first + 5);
    return look.deep ? first + 6 : byStacking(look, first, first + 1, first + 2);
}

} // namespace

int excelChartType(const ChartLook& look) {
    using Family = ChartLook::Family;
    switch (look.family) {
    case Family::Column:
        return columnType(look);
    case Family::Line:
        if (look.threeD)
            return -4101;
        return look.markers ? byStacking(look, 65, 66, 67) : byStacking(look, 4, 63, 64);
    case Family::Area:
        return look.threeD ? byStacking(look, -4098, 78, 79) : byStacking(look, 1, 76, 77);
    case Family::Pie:
        if (look.rings)
            return look.exploded ? 80 : -4120;
        if (look.threeD)
            return look.exploded ? 70 : -4102;
        return look.exploded ? 69 : 5;
    case Family::Scatter:
        if (!look.lines)
            return -4169;
        if (look.smooth)
            return look.markers ? 72 : 73;
        return look.markers ? 74 : 75;
    case Family::Radar:
        return look.markers ? 81 : -4151;
    case Family::FilledRadar:
        return 82;
    case Family::Bubble:
        return 15;
    case Family::Stock:
        if (look.volume)
            return look.openValues ? 91 : 90;
        return look.openValues ? 89 : 88;
    case Family::Other:
        break;
    }
    return 51;
}

} // namespace lo
