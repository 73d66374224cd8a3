#include "SheetChart.h"

#include "AutomationError.h"
#include "Document.h"
#include "RangeList.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/chart2/AxisType.hpp>
#include <com/sun/star/chart2/CurveStyle.hpp>
#include <com/sun/star/chart2/data/XDataSource.hpp>
#include <com/sun/star/chart2/data/XLabeledDataSequence.hpp>
#include <com/sun/star/chart2/DataPointGeometry3D.hpp>
#include <com/sun/star/chart2/StackingDirection.hpp>
#include <com/sun/star/chart2/Symbol.hpp>
#include <com/sun/star/chart2/XAxis.hpp>
#include <com/sun/star/chart2/XChartTypeContainer.hpp>
#include <com/sun/star/chart2/XCoordinateSystemContainer.hpp>
#include <com/sun/star/chart2/XDataSeriesContainer.hpp>
#include <com/sun/star/chart2/XFormattedString.hpp>
#include <com/sun/star/chart2/XTitle.hpp>
#include <com/sun/star/chart2/XTitled.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/XEmbeddedObjectSupplier.hpp>
#include <com/sun/star/drawing/LineStyle.hpp>
#include <com/sun/star/table/XTableChartsSupplier.hpp>

namespace lo {

namespace {

using css::chart2::XChartType;
using css::chart2::XCoordinateSystem;
using css::chart2::XDataSeries;

std::vector<Reference<XCoordinateSystem>>
coordinateSystems(const Reference<css::chart2::XChartDocument>& chart) {
    const Reference<css::chart2::XCoordinateSystemContainer> diagram(chart->getFirstDiagram(),
                                                                     UNO_QUERY);
    if (!diagram.is())
        return {};
    const auto systems = diagram->getCoordinateSystems();
    return {systems.begin(), systems.end()};
}

std::vector<Reference<XChartType>> chartTypes(const Reference<XCoordinateSystem>& system) {
    const auto types =
        Reference<css::chart2::XChartTypeContainer>(system, UNO_QUERY_THROW)->getChartTypes();
    return {types.begin(), types.end()};
}

std::vector<Reference<XDataSeries>> dataSeries(const Reference<XChartType>& type) {
    const auto series =
        Reference<css::chart2::XDataSeriesContainer>(type, UNO_QUERY_THROW)->getDataSeries();
    return {series.begin(), series.end()};
}

QString typeName(const Reference<XChartType>& type) {
    return toQString(type->getChartType()).section(QLatin1Char('.'), -1);
}

ChartLook::Family familyOf(const QString& name) {
    using Family = ChartLook::Family;
    static const std::pair<const char*, Family> families[] = {
        {"ColumnChartType", Family::Column}, {"BarChartType", Family::Column},
        {"LineChartType", Family::Line},     {"AreaChartType", Family::Area},
        {"PieChartType", Family::Pie},       {"ScatterChartType", Family::Scatter},
        {"NetChartType", Family::Radar},     {"FilledNetChartType", Family::FilledRadar},
        {"BubbleChartType", Family::Bubble}, {"CandleStickChartType", Family::Stock},
    };
    for (const auto& [typeName, family] : families) {
        if (name == QLatin1String(typeName))
            return family;
    }
    return Family::Other;
}

template <typename T> T property(const Reference<css::uno::XInterface>& object, const char* name) {
    const Reference<css::beans::XPropertySet> properties(object, UNO_QUERY_THROW);
    const rtl::OUString key = rtl::OUString::createFromAscii(name);
    if (!properties->getPropertySetInfo()->hasPropertyByName(key))
        return T{};
    return propertyAs<T>(properties->getPropertyValue(key));
}

// How the first series of the chart type is drawn.
void readSeriesLook(const Reference<XDataSeries>& series, ChartLook& look) {
    const auto stacking = property<css::chart2::StackingDirection>(series, "StackingDirection");
    look.stacked = stacking == css::chart2::StackingDirection_Y_STACKING;
    look.deep = stacking == css::chart2::StackingDirection_Z_STACKING;
    look.markers =
        property<css::chart2::Symbol>(series, "Symbol").Style != css::chart2::SymbolStyle_NONE;
    look.lines =
        property<css::drawing::LineStyle>(series, "LineStyle") != css::drawing::LineStyle_NONE;
    look.exploded = property<double>(series, "Offset") > 0.0;
    switch (property<sal_Int32>(series, "Geometry3D")) {
    case css::chart2::DataPointGeometry3D::CYLINDER:
        look.solid = ChartLook::Solid::Cylinder;
        break;
    case css::chart2::DataPointGeometry3D::CONE:
        look.solid = ChartLook::Solid::Cone;
        break;
    case css::chart2::DataPointGeometry3D::PYRAMID:
        look.solid = ChartLook::Solid::Pyramid;
        break;
    default:
        look.solid = ChartLook::Solid::Box;
    }
}

bool isPercentAxis(const Reference<XCoordinateSystem>& system) {
    const auto axis = system->getAxisByDimension(1, 0);
    return axis.is() && axis->getScaleData().AxisType == css::chart2::AxisType::PERCENT;
}

rtl::OUString roleOf(const Reference<css::chart2::data::XLabeledDataSequence>& sequence) {
    const auto values = sequence->getValues();
    return values.is() ? property<rtl::OUString>(values, "Role") : rtl::OUString();
}

rtl::OUString rangeOf(const Reference<css::chart2::data::XLabeledDataSequence>& sequence) {
    const auto values = sequence.is() ? sequence->getValues() : nullptr;
    return values.is() ? values->getSourceRangeRepresentation() : rtl::OUString();
}

bool isValueRole(const rtl::OUString& role) {
    // One Excel series for each: a stock chart's open, high, low and close are series of their own.
    return role == "values-y" || role == "values-first" || role == "values-max" ||
           role == "values-min" || role == "values-last";
}

} // namespace

SheetChart::SheetChart(Document& document, int sheet) : m_document(document) {
    // LibreOffice keeps only so many embedded objects loaded; its chart list loads the chart
    // again when asked, the shape's model may come back empty meanwhile.
    const auto charts =
        Reference<css::table::XTableChartsSupplier>(document.sheet(sheet), UNO_QUERY_THROW)
            ->getCharts();
    const Reference<css::container::XIndexAccess> list(charts, UNO_QUERY_THROW);
    if (list->getCount() > 0) {
        const Reference<css::document::XEmbeddedObjectSupplier> chart(list->getByIndex(0),
                                                                      UNO_QUERY_THROW);
        m_chart.set(chart->getEmbeddedObject(), UNO_QUERY);
    }
    if (!m_chart.is()) {
        const auto& kinds = document.drawings(sheet).kinds;
        const auto found = std::find(kinds.begin(), kinds.end(), DrawingKind::Chart);
        if (found != kinds.end()) {
            const Reference<css::beans::XPropertySet> shape(
                document.drawPage(sheet)->getByIndex(static_cast<sal_Int32>(found - kinds.begin())),
                UNO_QUERY_THROW);
            m_chart.set(shape->getPropertyValue("Model"), UNO_QUERY);
        }
    }
    if (!m_chart.is())
        throw excel::AutomationError(
            QStringLiteral("Das Diagramm des Diagrammblatts \"%1\" lässt sich nicht lesen.")
                .arg(document.sheetName(sheet)));
}

ChartLook SheetChart::look() const {
    ChartLook look;
    const auto systems = coordinateSystems(m_chart);
    if (systems.empty())
        return look;
    const auto& system = systems.front();
    const auto types = chartTypes(system);
    if (types.empty())
        return look;
    look.threeD = system->getDimension() == 3;
    look.horizontal = property<bool>(system, "SwapXAndYAxis");
    look.percent = isPercentAxis(system);

    Reference<XChartType> type = types.front();
    for (const auto& candidate : types) {
        // A stock chart with volume draws the volume as columns first.
        if (typeName(candidate) == QLatin1String("CandleStickChartType")) {
            look.volume = typeName(types.front()) == QLatin1String("ColumnChartType");
            type = candidate;
        }
    }
    const QString name = typeName(type);
    look.family = familyOf(name);
    look.horizontal = look.horizontal || name == QLatin1String("BarChartType");
    const auto curve = property<css::chart2::CurveStyle>(type, "CurveStyle");
    look.smooth = curve == css::chart2::CurveStyle_CUBIC_SPLINES ||
                  curve == css::chart2::CurveStyle_B_SPLINES ||
                  curve == css::chart2::CurveStyle_NURBS;
    look.rings = property<bool>(type, "UseRings");
    look.openValues = property<bool>(type, "Japanese");
    const auto series = dataSeries(type);
    if (!series.empty())
        readSeriesLook(series.front(), look);
    look.stacked = look.stacked || look.percent;
    return look;
}

std::optional<QString> SheetChart::title() const {
    const auto title = Reference<css::chart2::XTitled>(m_chart, UNO_QUERY_THROW)->getTitleObject();
    if (!title.is())
        return std::nullopt;
    QString text;
    for (const auto& part : title->getText())
        text += toQString(part->getString());
    return text;
}

std::vector<QString> SheetChart::seriesFormulas() const {
    std::vector<QString> formulas;
    for (const auto& system : coordinateSystems(m_chart)) {
        rtl::OUString categories;
        if (const auto axis = system->getAxisByDimension(0, 0); axis.is())
            categories = rangeOf(axis->getScaleData().Categories);
        for (const auto& type : chartTypes(system)) {
            for (const auto& series : dataSeries(type)) {
                const auto sequences =
                    Reference<css::chart2::data::XDataSource>(series, UNO_QUERY_THROW)
                        ->getDataSequences();
                rtl::OUString xValues = categories;
                rtl::OUString sizes;
                for (const auto& sequence : sequences) {
                    const auto role = roleOf(sequence);
                    if (role == "values-x")
                        xValues = rangeOf(sequence);
                    else if (role == "values-size")
                        sizes = rangeOf(sequence);
                }
                for (const auto& sequence : sequences) {
                    if (!isValueRole(roleOf(sequence)))
                        continue;
                    const auto label = sequence->getLabel();
                    const rtl::OUString name =
                        label.is() ? label->getSourceRangeRepresentation() : rtl::OUString();
                    QStringList arguments = {
                        name.startsWith("\"") ? toQString(name) : excelReference(name),
                        excelReference(xValues), excelReference(rangeOf(sequence)),
                        QString::number(formulas.size() + 1)};
                    if (!sizes.isEmpty())
                        arguments << excelReference(sizes);
                    formulas.push_back(QStringLiteral("=SERIES(%1)").arg(arguments.join(u',')));
                }
            }
        }
    }
    return formulas;
}

QString SheetChart::excelReference(const rtl::OUString& representation) const {
    if (representation.isEmpty())
        return QString();
    QStringList parts;
    for (const QString& part : splitRangeList(toQString(representation)))
        parts << m_document.formulaText().toExcel(part, 0, 0, 0);
    // Excel writes a range list as a union in parentheses.
    return parts.size() == 1 ? parts.front() : u'(' + parts.join(u',') + u')';
}

} // namespace lo
