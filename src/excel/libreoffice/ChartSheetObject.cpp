#include "ChartSheetObject.h"

#include "ChartTypeNumber.h"
#include "Document.h"
#include "SheetChart.h"

namespace lo {

excel::Variant ChartSheetObject::chartType(excel::Args&) {
    return excelChartType(SheetChart(*m_document, m_index).look());
}

excel::Variant ChartSheetObject::hasTitle(excel::Args&) {
    return SheetChart(*m_document, m_index).title().has_value();
}

excel::Variant ChartSheetObject::chartTitle(excel::Args&) {
    const auto title = SheetChart(*m_document, m_index).title();
    if (!title)
        throw excel::AutomationError(QStringLiteral("Das Diagramm \"%1\" hat keinen Titel.")
                                         .arg(m_document->sheetName(m_index)));
    return object(std::make_shared<ChartTitleObject>(m_document, *title));
}

excel::Variant ChartSheetObject::seriesCollection(excel::Args& args) {
    const excel::Variant series = object(std::make_shared<SeriesCollectionObject>(
        m_document, SheetChart(*m_document, m_index).seriesFormulas()));
    if (hasArg(args, 0))
        return series.get(QStringLiteral("Item"), {args[0]});
    return series;
}

Session& ChartTitleObject::session() const {
    return m_document->session();
}

excel::Variant ChartTitleObject::characters(excel::Args&) {
    return object(std::make_shared<ChartTitleObject>(m_document, m_text));
}

Session& SeriesCollectionObject::session() const {
    return m_document->session();
}

excel::Variant SeriesCollectionObject::item(excel::Args& args) {
    const int i = collectionIndex(requiredArg(args, 0), static_cast<int>(m_formulas.size()));
    return object(std::make_shared<SeriesObject>(m_document, m_formulas[i - 1]));
}

Session& SeriesObject::session() const {
    return m_document->session();
}

} // namespace lo
