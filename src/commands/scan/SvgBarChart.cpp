#include "SvgBarChart.h"

#include <algorithm>

namespace scan {

namespace {

constexpr int kLabelWidth = 220;
constexpr int kBarWidth = 300;
constexpr int kRowHeight = 22;

} // namespace

QString svgBarChart(const QString& title, const std::vector<std::pair<QString, int>>& bars) {
    int most = 1;
    for (const auto& bar : bars)
        most = std::max(most, bar.second);
    const int height = int(bars.size()) * kRowHeight + 8;
    const auto n = [](int value) { return QString::number(value); };
    // One pass of arg each: a label may hold "%1" itself.
    QString svg = QStringLiteral("<figure><figcaption>%1</figcaption>"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%2\" "
                                 "height=\"%3\" role=\"img\">")
                      .arg(title.toHtmlEscaped(), n(kLabelWidth + kBarWidth + 60), n(height));
    int y = 4;
    for (const auto& [label, count] : bars) {
        const int width = count == 0 ? 0 : std::max(1, int(qint64(count) * kBarWidth / most));
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"end\">%3</text>"
                              "<rect x=\"%4\" y=\"%5\" width=\"%6\" height=\"16\"/>"
                              "<text x=\"%7\" y=\"%2\">%8</text>")
                   .arg(n(kLabelWidth - 6), n(y + 13), QString(label).toHtmlEscaped(),
                        n(kLabelWidth), n(y), n(width), n(kLabelWidth + width + 4), n(count));
        y += kRowHeight;
    }
    return svg + QStringLiteral("</svg></figure>\n");
}

} // namespace scan
