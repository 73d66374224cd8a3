#include "ChartsList.h"

#include "AutomationError.h"
#include "ChartTypeName.h"
#include "ReportContext.h"
#include "SortKeys.h"

using excel::Variant;

namespace {

// Upper case of ASCII letters only, as the file-name test wants it.
QString asciiUpper(QString text) {
    for (QChar& c : text) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    }
    return text;
}

// The parent of a chart sheet is the workbook, which bears the file name; then the chart's own
// name is the sheet name. The file name need not end in .xls, so the parent is also known as the
// workbook by its name. A failure keeps what was read so far.
QString sheetNameOf(const Variant& chart, const Variant& parent, const Variant& workbook) {
    QString sheetName;
    try {
        sheetName = parent.get(QStringLiteral("Name")).toString();
        if (asciiUpper(sheetName).contains(QLatin1String(".XLS")) ||
            sheetName == workbook.get(QStringLiteral("Name")).toString())
            sheetName = chart.get(QStringLiteral("Name")).toString();
    } catch (const excel::AutomationError&) {
    }
    return sheetName;
}

QString seriesFormulas(const Variant& chart) {
    const Variant series = chart.get(QStringLiteral("SeriesCollection"));
    const int count = series.get(QStringLiteral("Count")).toInt();
    QString formulas;
    for (int j = 1; j <= count; ++j) {
        const QString formula =
            series.call(QStringLiteral("Item"), {j}).get(QStringLiteral("Formula")).toString();
        formulas += j == 1 ? formula : QStringLiteral(" ; ") + formula;
    }
    return formulas;
}

} // namespace

std::vector<ReportList::Column> chartsColumns() {
    return {{QStringLiteral("Code-Name"), 100},
            {QStringLiteral("Chart-Titel"), 160},
            {QStringLiteral("Chart-Typ"), 100},
            {QStringLiteral("Sheet-Name"), 80},
            {QStringLiteral("Formeln"), 180}};
}

ReportList::SortKey chartsSortKey(int order) {
    switch (order) {
    case 0:
        return joinedTextKey({ChartsCol::CodeName});
    case 1:
        return joinedTextKey({ChartsCol::SheetName, ChartsCol::ChartTitel});
    default:
        return {};
    }
}

void getChartsInfos(ReportContext& ctx, ReportList& list) {
    const Variant workbook = ctx.application().get(QStringLiteral("ActiveWorkbook"));
    const Variant charts = workbook.get(QStringLiteral("Charts"));
    const int count = charts.get(QStringLiteral("Count")).toInt();
    for (int i = 1; i <= count; ++i) {
        ctx.progressStep();
        const Variant chart = charts.call(QStringLiteral("Item"), {i});
        const int chartType = chart.get(QStringLiteral("ChartType")).toInt();
        const QString title = chart.get(QStringLiteral("HasTitle")).toBool()
                                  ? chart.get(QStringLiteral("ChartTitle"))
                                        .get(QStringLiteral("Characters"))
                                        .get(QStringLiteral("Text"))
                                        .toString()
                                  : QStringLiteral("Chart%1").arg(i);
        const QString codeName = chart.get(QStringLiteral("CodeName")).toString();
        const int row = list.appendRow({codeName, title, ExcelHandler::ChartTypeName(chartType)});
        const Variant parent = chart.get(QStringLiteral("Parent"));
        list.setText(row, ChartsCol::SheetName, sheetNameOf(chart, parent, workbook));
        list.setText(row, ChartsCol::Formeln, seriesFormulas(chart));
    }
}
