#pragma once

#include <QByteArray>
#include <QString>

namespace scan {

struct Overview;
struct ShareFacts;

// The overview as one self-contained HTML page (UTF-8, no outside resource): totals, bar charts
// as inline SVG (workbooks by number of formulas, with VBA, with controls, failures by reason),
// the share's sections (scans, failures by class, copies, version families, owners and age)
// and the table, sortable by a click on a column's head (inline script). source names the
// database; generated is the time shown.
QByteArray htmlReport(const Overview& overview, const ShareFacts& share, const QString& source,
                      const QString& generated);

} // namespace scan
