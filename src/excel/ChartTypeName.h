#pragma once

#include <QString>

namespace ExcelHandler {

// The name of one of Excel's chart type numbers: its xl constant without the "xl" ("3DPie" for
// -4102, "ColumnClustered" for 51); "???" for any number Excel does not define.
QString ChartTypeName(int chartType);

} // namespace ExcelHandler
