#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace scan {

// A horizontal bar chart as inline SVG: one bar per (label, count), longest bar full width, the
// count beside it. Labels are escaped.
QString svgBarChart(const QString& title, const std::vector<std::pair<QString, int>>& bars);

} // namespace scan
