#pragma once

namespace lo {

// What LibreOffice's chart model tells about a chart's look: the first chart type of its
// diagram and the first series of that type. Excel's chart type number follows from it.
struct ChartLook {
    enum class Family {
        Column,
        Line,
        Area,
        Pie,
        Scatter,
        Radar,
        FilledRadar,
        Bubble,
        Stock,
        Other
    };
    Family family = Family::Other;
    bool threeD = false;
    bool horizontal = false; // bars instead of columns
    bool stacked = false;
    bool percent = false;
    bool deep = false; // 3D series behind each other (Z stacking)
    bool markers = false;
    bool lines = true;
    bool smooth = false;
    bool rings = false;    // doughnut
    bool exploded = false; // pie segments pulled out
    enum class Solid { Box, Cylinder, Cone, Pyramid };
    Solid solid = Solid::Box;
    bool openValues = false; // stock: open as well as high, low, close
    bool volume = false;     // stock: with a volume series
};

// Excel's XlChartType number (51 clustered column, 4 line, -4169 XY scatter, ...); 51 for a
// chart LibreOffice draws in a way Excel has no type for.
int excelChartType(const ChartLook& look);

} // namespace lo
