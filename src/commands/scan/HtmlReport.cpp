#include "HtmlReport.h"

#include "Overview.h"
#include "ShareSections.h"
#include "SvgBarChart.h"

#include <algorithm>
#include <QMap>

namespace scan {

namespace {

const char kStyle[] = R"css(
body{font-family:sans-serif;margin:1.5em;color:#222}
table{border-collapse:collapse;font-size:13px}
th,td{border:1px solid #ccc;padding:2px 6px;text-align:left}
th{background:#eee;cursor:pointer;user-select:none}
td.n{text-align:right}
tr.failed td{background:#fde8e8}
.totals td{font-weight:bold}
figure{display:inline-block;margin:0 2em 1em 0;vertical-align:top}
figcaption{font-weight:bold;margin-bottom:4px}
svg text{font-size:12px;font-family:sans-serif}
svg rect{fill:#4a7ab5}
)css";

// Sorts the table by the clicked column: numbers as numbers, texts by the German collation; a
// second click reverses.
const char kScript[] = R"js(
document.querySelectorAll('#workbooks th').forEach(function (th, column) {
  th.addEventListener('click', function () {
    var body = document.querySelector('#workbooks tbody');
    var rows = Array.prototype.slice.call(body.rows);
    var ascending = th.dataset.order !== 'asc';
    document.querySelectorAll('#workbooks th').forEach(function (h) { delete h.dataset.order; });
    th.dataset.order = ascending ? 'asc' : 'desc';
    rows.sort(function (a, b) {
      var x = a.cells[column].textContent, y = b.cells[column].textContent;
      var nx = parseFloat(x), ny = parseFloat(y);
      var order = (!isNaN(nx) && !isNaN(ny)) ? nx - ny : x.localeCompare(y, 'de');
      return ascending ? order : -order;
    });
    rows.forEach(function (row) { body.appendChild(row); });
  });
});
)js";

QString esc(const QString& text) {
    return text.toHtmlEscaped();
}

bool isNumber(const QString& text) {
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

qint64 number(const QStringList& row, int column) {
    return column < 0 ? 0 : row[column].toLongLong();
}

std::vector<std::pair<QString, int>> formulaBuckets(const Overview& overview) {
    const int formulas = overview.column(QStringLiteral("formulas"));
    const qint64 limits[] = {0, 10, 100, 1000, 10000};
    const QString labels[] = {QStringLiteral("keine"),        QStringLiteral("1–10"),
                              QStringLiteral("11–100"),       QStringLiteral("101–1.000"),
                              QStringLiteral("1.001–10.000"), QStringLiteral("mehr als 10.000")};
    std::vector<std::pair<QString, int>> bars;
    for (const QString& label : labels)
        bars.emplace_back(label, 0);
    for (const QStringList& row : overview.rows) {
        const qint64 count = number(row, formulas);
        const auto bucket = std::ranges::lower_bound(limits, count) - std::begin(limits);
        ++bars[size_t(bucket)].second;
    }
    return bars;
}

std::vector<std::pair<QString, int>> shareWith(const Overview& overview, const QString& column,
                                               const QString& with, const QString& without) {
    const int index = overview.column(column);
    int yes = 0;
    for (const QStringList& row : overview.rows)
        yes += number(row, index) > 0 ? 1 : 0;
    return {{with, yes}, {without, int(overview.rows.size()) - yes}};
}

// The ten most frequent reasons; file names in them make many alike, so each counts by its
// first sentence.
std::vector<std::pair<QString, int>> failureReasons(const Overview& overview) {
    const int status = overview.column(QStringLiteral("status"));
    const int error = overview.column(QStringLiteral("error"));
    QMap<QString, int> reasons;
    for (const QStringList& row : overview.rows) {
        if (row[status] != QLatin1String("failed"))
            continue;
        QString reason = row[error].section(QStringLiteral(". "), 0, 0).left(80);
        ++reasons[reason.isEmpty() ? QStringLiteral("(ohne Grund)") : reason];
    }
    std::vector<std::pair<QString, int>> bars(reasons.keyValueBegin(), reasons.keyValueEnd());
    std::ranges::stable_sort(bars, std::greater<>(), &std::pair<QString, int>::second);
    if (bars.size() > 10)
        bars.resize(10);
    return bars;
}

QString totals(const Overview& overview) {
    const int status = overview.column(QStringLiteral("status"));
    int done = 0;
    int failed = 0;
    for (const QStringList& row : overview.rows) {
        done += row[status] == QLatin1String("done") ? 1 : 0;
        failed += row[status] == QLatin1String("failed") ? 1 : 0;
    }
    QString html = QStringLiteral("<table class=\"totals\"><tr><th>Arbeitsmappen</th>"
                                  "<th>fertig</th><th>fehlgeschlagen</th><th>offen</th>");
    QString values = QStringLiteral("<tr><td class=\"n\">%1</td><td class=\"n\">%2</td>"
                                    "<td class=\"n\">%3</td><td class=\"n\">%4</td>")
                         .arg(overview.rows.size())
                         .arg(done)
                         .arg(failed)
                         .arg(qsizetype(overview.rows.size()) - done - failed);
    for (int c = overview.column(QStringLiteral("sheets")); c >= 0 && c < overview.columns.size();
         ++c) {
        qint64 sum = 0;
        for (const QStringList& row : overview.rows)
            sum += number(row, c);
        html += QStringLiteral("<th>%1</th>").arg(esc(overview.columns[c]));
        values += QStringLiteral("<td class=\"n\">%1</td>").arg(sum);
    }
    return html + QStringLiteral("</tr>") + values + QStringLiteral("</tr></table>\n");
}

QString table(const Overview& overview) {
    const int status = overview.column(QStringLiteral("status"));
    QString html = QStringLiteral("<table id=\"workbooks\"><thead><tr>");
    for (const QString& column : overview.columns)
        html += QStringLiteral("<th>%1</th>").arg(esc(column));
    html += QStringLiteral("</tr></thead><tbody>\n");
    for (const QStringList& row : overview.rows) {
        html += row[status] == QLatin1String("failed") ? QStringLiteral("<tr class=\"failed\">")
                                                       : QStringLiteral("<tr>");
        for (const QString& cell : row) {
            html += isNumber(cell) ? QStringLiteral("<td class=\"n\">") : QStringLiteral("<td>");
            html += esc(cell) + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</tbody></table>\n");
}

} // namespace

QByteArray htmlReport(const Overview& overview, const ShareFacts& share, const QString& source,
                      const QString& generated) {
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">"
                       "<title>Mappenlupe – Inventar</title><style>") +
        QLatin1String(kStyle) + QStringLiteral("</style></head><body>\n");
    html += QStringLiteral("<h1>Mappenlupe – Inventar</h1>\n<p>Datenbank: %1 · erstellt %2</p>\n")
                .arg(esc(source), esc(generated));
    html += QStringLiteral("<h2>Summen</h2>\n") + totals(overview);
    html += QStringLiteral("<h2>Verteilung</h2>\n");
    html += svgBarChart(QStringLiteral("Arbeitsmappen nach Zahl der Formeln"),
                        formulaBuckets(overview));
    html += svgBarChart(QStringLiteral("Mit VBA"),
                        shareWith(overview, QStringLiteral("has_vba"), QStringLiteral("mit VBA"),
                                  QStringLiteral("ohne VBA")));
    html += svgBarChart(QStringLiteral("Mit Steuerelementen"),
                        shareWith(overview, QStringLiteral("controls"),
                                  QStringLiteral("mit Steuerelementen"),
                                  QStringLiteral("ohne Steuerelemente")));
    html += svgBarChart(QStringLiteral("Fehlgeschlagen nach Grund"), failureReasons(overview));
    html += shareSections(overview, share);
    html += QStringLiteral(
                "<h2>Arbeitsmappen</h2>\n<p>Ein Klick auf einen Spaltenkopf sortiert.</p>\n") +
            table(overview);
    html += QStringLiteral("<script>") + QLatin1String(kScript) +
            QStringLiteral("</script>\n</body></html>\n");
    return html.toUtf8();
}

} // namespace scan
