#pragma once

#include "ChartTypeNumber.h"
#include "Uno.h"

#include <com/sun/star/chart2/XChartDocument.hpp>
#include <optional>
#include <vector>

namespace lo {

class Document;

// The chart a chart sheet shows (the sheet's first chart), read from LibreOffice's
// chart2 model with Excel's meaning.
class SheetChart {
public:
    // Raises when the sheet holds no chart.
    SheetChart(Document& document, int sheet);

    ChartLook look() const;
    // The title's text; nothing when the chart has no title.
    std::optional<QString> title() const;
    // Excel's "=SERIES(name,categories,values,order)" of each series, in plot order.
    std::vector<QString> seriesFormulas() const;

private:
    QString excelReference(const rtl::OUString& representation) const;

    Document& m_document;
    Reference<css::chart2::XChartDocument> m_chart;
};

} // namespace lo
