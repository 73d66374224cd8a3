#include "AllgInfos.h"

#include "AutomationError.h"
#include "Protocol.h"
#include "ReportContext.h"

#include <array>

using excel::Variant;

namespace {

struct CountLine {
    const char* label;
    const char* member;
};

// Read only while the sheet is known to be visible (or has just been made so).
constexpr std::array<CountLine, 20> kVisibleSheetCounts{{
    {"- Anzahl Comments: ", "Comments"},     {"- Anzahl Shapes: ", "Shapes"},
    {"- Anzahl Buttons: ", "Buttons"},       {"- Anzahl CheckBoxes: ", "CheckBoxes"},
    {"- Anzahl DropDowns: ", "DropDowns"},   {"- Anzahl ListBoxes: ", "ListBoxes"},
    {"- Anzahl Spinners: ", "Spinners"},     {"- Anzahl OptionButtons: ", "OptionButtons"},
    {"- Anzahl GroupBoxes: ", "GroupBoxes"}, {"- Anzahl GroupObjects: ", "GroupObjects"},
    {"- Anzahl Pictures: ", "Pictures"},     {"- Anzahl Arcs: ", "Arcs"},
    {"- Anzahl Labels: ", "Labels"},         {"- Anzahl TextBoxes: ", "TextBoxes"},
    {"- Anzahl Lines: ", "Lines"},           {"- Anzahl Rectangles: ", "Rectangles"},
    {"- Anzahl Hyperlinks: ", "Hyperlinks"}, {"- Anzahl Scripts: ", "Scripts"},
    {"- Anzahl SmartTags: ", "SmartTags"},   {"- Anzahl CustomProperties: ", "CustomProperties"},
}};

constexpr std::array<CountLine, 6> kSheetCounts{{
    {"- Anzahl ChartObjects auf dem Sheet: ", "ChartObjects"},
    {"- Anzahl Drawings auf dem Sheet: ", "Drawings"},
    {"- Anzahl DrawingObjects auf dem Sheet: ", "DrawingObjects"},
    {"- Anzahl OLEObjects auf dem Sheet: ", "OLEObjects"},
    {"- Anzahl Ovals auf dem Sheet: ", "Ovals"},
    {"- Anzahl QueryTables auf dem Sheet: ", "QueryTables"},
}};

constexpr std::array<CountLine, 7> kWorkbookCounts{{
    {"- Anzahl Namen im Workbook: ", "Names"},
    {"- Anzahl Charts im Workbook: ", "Charts"},
    {"- Anzahl DialogSheets im Workbook: ", "DialogSheets"},
    {"- Anzahl Modules im Workbook: ", "Modules"},
    {"- Anzahl CustomViews im Workbook: ", "CustomViews"},
    {"- Anzahl Windows im Workbook: ", "Windows"},
    {"- Anzahl PublishObjects im Workbook: ", "PublishObjects"},
}};

struct UsedRange {
    int firstRow = 0, rows = 0, lastRow = 0;
    int firstColumn = 0, columns = 0, lastColumn = 0;
};

// first + count - 1 with the wrap-around of 32-bit arithmetic rather than undefined behaviour.
int lastOf(int first, int count) {
    return static_cast<int>(static_cast<quint32>(first) + static_cast<quint32>(count) - 1u);
}

// All six numbers are 0 when any read fails; a chart sheet has no used range at all.
UsedRange usedRangeOf(const Variant& sheet) {
    try {
        const Variant range = sheet.get(QStringLiteral("UsedRange"));
        UsedRange u;
        u.firstRow = range.get(QStringLiteral("Row")).toInt();
        u.rows = range.get(QStringLiteral("Rows")).get(QStringLiteral("Count")).toInt();
        u.firstColumn = range.get(QStringLiteral("Column")).toInt();
        u.columns = range.get(QStringLiteral("Columns")).get(QStringLiteral("Count")).toInt();
        u.lastRow = lastOf(u.firstRow, u.rows);
        u.lastColumn = lastOf(u.firstColumn, u.columns);
        return u;
    } catch (const excel::AutomationError&) {
        return {};
    }
}

template <size_t N>
void appendCounts(Protocol& protocol, const Variant& owner, const std::array<CountLine, N>& lines) {
    for (const CountLine& line : lines)
        protocol.append(QLatin1String(line.label) +
                        QString::number(countOf(owner, QLatin1String(line.member))));
}

void appendUsedRange(Protocol& protocol, const UsedRange& u) {
    protocol.append(QStringLiteral("- 1. Zeile mit Werten: ") + QString::number(u.firstRow));
    protocol.append(QStringLiteral("  Anzahl Zeilen: ") + QString::number(u.rows));
    protocol.append(QStringLiteral("  Letzte verwendete Zeile: ") + QString::number(u.lastRow));
    protocol.append(QStringLiteral("  1. Spalte mit Werten: ") + QString::number(u.firstColumn));
    protocol.append(QStringLiteral("  Anzahl Spalten: ") + QString::number(u.columns));
    protocol.append(QStringLiteral("  Letzte verwendete Spalte: ") + QString::number(u.lastColumn));
}

// Makes a hidden sheet visible, then counts what only a visible sheet answers reliably. A sheet
// whose visibility cannot be read or set gets none of these twenty lines.
void appendVisibilityAndCounts(Protocol& protocol, const Variant& sheet) {
    try {
        // Very hidden (2) counts as visible and is left alone.
        if (!sheet.get(QStringLiteral("Visible")).toBool()) {
            protocol.append(QStringLiteral("- Unsichtbar -->> Sichtbar geschaltet !!!"));
            sheet.put(QStringLiteral("Visible"), true);
        }
        appendCounts(protocol, sheet, kVisibleSheetCounts);
    } catch (const excel::AutomationError&) {
    }
}

} // namespace

int countOf(const Variant& owner, const QString& member) {
    // Read anew for each test, so that a collection the owner answers with Empty, Nothing or
    // Null is never asked for its Count.
    try {
        const Variant first = owner.get(member);
        if (first.isEmpty() || first.isNothing())
            return 0;
        if (owner.get(member).isNull())
            return 0;
        return owner.get(member).get(QStringLiteral("Count")).toInt();
    } catch (const excel::AutomationError&) {
        return 0;
    }
}

void getAllgInfos(ReportContext& context) {
    Protocol& protocol = context.protocol();
    const Variant application = context.application();
    const auto sheets = [&application] {
        return application.get(QStringLiteral("ActiveWorkbook")).get(QStringLiteral("Sheets"));
    };

    protocol.append(QStringLiteral("Allgemeine Informationen:"));
    const int count = sheets().get(QStringLiteral("Count")).toInt();
    for (int i = 1; i <= count; ++i) {
        const Variant sheet = sheets().get(QStringLiteral("Item"), {i});
        const QString name = sheet.get(QStringLiteral("Name")).toString();
        protocol.append(QString());
        protocol.append(QString::number(i) + QStringLiteral(". Sheet-Name: ") + name);
        appendUsedRange(protocol, usedRangeOf(sheet));
        appendVisibilityAndCounts(protocol, sheet);
        appendCounts(protocol, sheet, kSheetCounts);
    }
    protocol.append(QString());
    appendCounts(protocol, application.get(QStringLiteral("ActiveWorkbook")), kWorkbookCounts);
}
