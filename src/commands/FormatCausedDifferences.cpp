/*
 * Sets apart the differences between two inventories that come from the workbooks' formats rather
 * than their content, each with a German reason. separateFormatCaused passes everything on as rest
 * unless both formats are known and differ; otherwise a Separation first judges each row alone,
 * added and removed rows from the side holding them and changed names by their macro type, then
 * pairs still unexplained shapes with rows already explained in three ordered passes. An explained
 * row may name protocol counts it moves by one, and explainCounts accepts a count whose change
 * equals their sum, or that fits the rectangle or chart sheet rules.
 */
#include "FormatCausedDifferences.h"

#include <optional>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace diff {

namespace {

using Kind = RowDifference::Kind;

// The reasons double as markers: later passes compare an explanation's reason with these constants
// to find button and chart sheet rows.
const QString kNoVba = QStringLiteral("Ein .xlsx kann keine VBA-Makros enthalten.");
const QString kProcedureName =
    QStringLiteral("Nur ein .xls führt die Prozedur eines Steuerelements als Namen.");
const QString kOoxmlButton = QStringLiteral(
    "Formular-Schaltflächen, die LibreOffice 7.4 in OOXML schreibt, liest es nicht wieder ein.");
const QString kOoxmlRectangle =
    QStringLiteral("LibreOffice liest ein Rechteck aus OOXML als andere Form wieder ein.");
const QString kOdsShapeName =
    QStringLiteral("Im .ods behält LibreOffice den Namen der Form eines Steuerelements nicht.");
const QString kOdsMacroType = QStringLiteral("Ein .ods kennt keinen Makro-Typ von Namen.");
const QString kOdsChartSheet = QStringLiteral("Ein .ods kennt keine Diagrammblätter.");
const QString kOdsChartObject = QStringLiteral(
    "Ein .ods kennt keine Diagrammblätter: das Diagramm steht dort auf einem Tabellenblatt.");
const QString kXlsGrid = QStringLiteral("Ein .xls reicht nur bis Zeile 65536 und Spalte IV.");

// Only .xlsx and .xlsm count as OOXML here; .xlsb does not.
bool isOoxml(WorkbookFormat format) {
    return format == WorkbookFormat::Xlsx || format == WorkbookFormat::Xlsm;
}

// A protocol count's key: its sheet (empty for the workbook's) and label.
QString countKey(const QString& sheet, const QString& label) {
    // Explanations name counts by this key and explainCounts looks them up by it, so a row's sheet
    // and a CountDifference's sheet must join the same way; an empty sheet stands for the
    // workbook.
    return sheet + QChar(0x1F) + label;
}

QString valueIn(const QStringList& columns, const QStringList& cells, const QString& column) {
    const qsizetype at = columns.indexOf(column);
    // A caption the row lacks, or a row with fewer cells than captions, gives an empty value.
    return at < 0 ? QString() : cells.value(at);
}

QString cellOf(const RowDifference& row, const QString& column) {
    return valueIn(row.columns, row.cells, column);
}

// Whether two rows (captions and cells) stand on the same sheet at the same place, within the
// comparison's tolerance.
bool samePlace(const QStringList& columns, const QStringList& cells,
               const QStringList& otherColumns, const QStringList& otherCells) {
    // All five values must be present on the first row; an empty one there fails, while the second
    // row's value is left to sameCell, so the argument order matters.
    for (const char* column : {"Sheet-Name", "Left", "Top", "Width", "Height"}) {
        const QString caption = QLatin1String(column);
        const QString value = valueIn(columns, cells, caption);
        if (value.isEmpty() ||
            !sameCell(caption, value, valueIn(otherColumns, otherCells, caption)))
            return false;
    }
    return true;
}

const ListTable* tableOf(const InventoryRecord& record, const QString& name) {
    // The first table with that name, or nullptr when the inventory has none, such as no controls
    // list.
    for (const ListTable& table : record.lists) {
        if (table.name == name)
            return &table;
    }
    return nullptr;
}

// Whether a control of the inventory calls the procedure (OnAction "Modul1.Start", or with the
// workbook before it: "Mappe.xls!Modul1.Start").
bool controlCalls(const InventoryRecord& record, const QString& procedure) {
    const ListTable* controls = tableOf(record, QStringLiteral("controls"));
    if (!controls || procedure.isEmpty())
        return false;
    for (const QStringList& row : controls->rows) {
        const QString onAction = valueIn(controls->columns, row, QStringLiteral("OnAction"));
        // lastIndexOf gives -1 without '!', so mid(0) keeps the whole OnAction;
        // "Mappe.xls!Modul1.Start" is cut to "Modul1.Start".
        if (onAction.mid(onAction.lastIndexOf(QLatin1Char('!')) + 1) == procedure)
            return true;
    }
    return false;
}

bool controlAt(const InventoryRecord& record, const RowDifference& shape) {
    const ListTable* controls = tableOf(record, QStringLiteral("controls"));
    if (!controls)
        return false;
    for (const QStringList& row : controls->rows) {
        // Any control at the shape's place suffices; the shape's own place values must all be
        // present.
        if (samePlace(shape.columns, shape.cells, controls->columns, row))
            return true;
    }
    return false;
}

// Whether an address ("$A$70000", "$A$1:$IW$2") reaches beyond an .xls sheet's A1:IV65536.
bool beyondXlsGrid(const QString& address) {
    // Every cell reference in the address is checked, so a range reaches beyond the grid when
    // either corner does.
    static const QRegularExpression cell(QStringLiteral("\\$?([A-Za-z]{1,3})\\$?([0-9]{1,9})"));
    for (const QRegularExpressionMatch& match : cell.globalMatch(address)) {
        int column = 0;
        for (const QChar letter : match.captured(1).toUpper())
            column = column * 26 + (letter.unicode() - 'A' + 1);
        if (column > 256 || match.captured(2).toLongLong() > 65536)
            return true;
    }
    return false;
}

// A row difference seen from the side that holds the row and the side without it.
struct Holding {
    // Format of the side whose inventory has the row.
    WorkbookFormat holder;
    // Format of the side whose inventory lacks the row.
    WorkbookFormat lacker;
    // Inventory of the holding side, searched for controls.
    const InventoryRecord* holderRecord;
};

// Why the formats explain a row, and the protocol counts that change with it.
struct Explanation {
    QString reason;
    // countKey keys of the protocol counts that each such row moves by one.
    QStringList counts;
};

std::optional<Explanation> explainHeldRow(const RowDifference& row, const Holding& side) {
    // Read up front, but only the button rule uses it, for its sheet's count.
    const QString sheet = cellOf(row, QStringLiteral("Sheet-Name"));
    // The rules are tried in order and the first that fits wins; a row of list "vba" is explained
    // whenever the lacking side is .xlsx, whatever format holds it.
    if (row.list == QLatin1String("vba") && side.lacker == WorkbookFormat::Xlsx)
        return Explanation{kNoVba, {}};
    // A NotXLM name in an .xls that a control on the holding side calls by the name's own text; it
    // moves the workbook's name count.
    if (row.list == QLatin1String("names") && side.holder == WorkbookFormat::Xls &&
        (isOoxml(side.lacker) || side.lacker == WorkbookFormat::Ods) &&
        cellOf(row, QStringLiteral("Typ")) == QLatin1String("NotXLM") &&
        controlCalls(*side.holderRecord, cellOf(row, QStringLiteral("Name"))))
        return Explanation{kProcedureName,
                           {countKey(QString(), QStringLiteral("Anzahl Namen im Workbook"))}};
    // A button held by .xls or .ods and missing in OOXML; it moves the button count of its own
    // sheet.
    if (row.list == QLatin1String("controls") && isOoxml(side.lacker) &&
        (side.holder == WorkbookFormat::Xls || side.holder == WorkbookFormat::Ods) &&
        cellOf(row, QStringLiteral("Art")) == QLatin1String("Button"))
        return Explanation{kOoxmlButton, {countKey(sheet, QStringLiteral("Anzahl Buttons"))}};
    if (row.list == QLatin1String("charts") && side.lacker == WorkbookFormat::Ods)
        return Explanation{kOdsChartSheet,
                           {countKey(QString(), QStringLiteral("Anzahl Charts im Workbook"))}};
    // Formulas and validations missing on the .xls side are explained only when their address lies
    // outside its grid; they name no counts.
    if ((row.list == QLatin1String("formulas") || row.list == QLatin1String("validations")) &&
        side.lacker == WorkbookFormat::Xls && beyondXlsGrid(cellOf(row, QStringLiteral("Adresse"))))
        return Explanation{kXlsGrid, {}};
    return std::nullopt;
}

// A name whose macro type ("Function", "Command", "NotXLM") an .ods does not keep: "None" there,
// and where the other side had no address, the name's value instead.
std::optional<Explanation> explainChangedRow(const RowDifference& row, WorkbookFormat oldFormat,
                                             WorkbookFormat newFormat) {
    // Only a names row, and only when exactly one side is .ods; toOds tells which side's values
    // are the .ods ones.
    const bool toOds = newFormat == WorkbookFormat::Ods;
    if (row.list != QLatin1String("names") || toOds == (oldFormat == WorkbookFormat::Ods))
        return std::nullopt;
    bool typeLost = false;
    for (const CellChange& change : row.changes) {
        // held is the non-.ods side's value, ods the .ods side's.
        const QString& held = toOds ? change.before : change.after;
        const QString& ods = toOds ? change.after : change.before;
        // Any change besides Typ, and besides an Adresse empty on the held side, leaves the row
        // unexplained: .xls to .ods with Typ "Function" → "None" and Adresse "" → "=42" is
        // explained, another changed column is not.
        if (change.column == QLatin1String("Typ")) {
            typeLost = ods == QLatin1String("None") &&
                       QStringList({"Function", "Command", "NotXLM"}).contains(held);
        } else if (change.column != QLatin1String("Adresse") || !held.isEmpty()) {
            return std::nullopt;
        }
    }
    // A row with only an Adresse change has typeLost false and stays unexplained.
    return typeLost ? std::optional<Explanation>(Explanation{kOdsMacroType, {}}) : std::nullopt;
}

// Holds references to the rows and both records, so it must not outlive them; m_explained runs
// parallel to m_rows.
class Separation {
public:
    Separation(const Differences& differences, const InventoryRecord& before,
               WorkbookFormat oldFormat, const InventoryRecord& after, WorkbookFormat newFormat)
        : m_rows(differences.rows), m_before(before), m_after(after), m_old(oldFormat),
          m_new(newFormat), m_explained(m_rows.size()) {}

    void explainRows() {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const RowDifference& row = m_rows[i];
            if (row.kind == Kind::Changed) {
                // Changed rows are judged by both formats directly; added and removed rows through
                // the side holding them.
                m_explained[i] = explainChangedRow(row, m_old, m_new);
            } else {
                m_explained[i] = explainHeldRow(row, holdingOf(row));
            }
        }
        // The passes use earlier results: button shapes need the buttons explained above, the name
        // pass skips shapes already claimed, and the chart pass needs the chart rows explained and
        // fills m_chartSheets, which explainCounts reads, so explainRows must run before
        // explainCounts.
        explainButtonShapes();
        explainOdsShapeNames();
        explainChartObjects();
    }

    // The protocol counts that change by exactly the rows explained, and the rectangles
    // LibreOffice reads back from OOXML as other shapes.
    std::vector<std::optional<QString>> explainCounts(const std::vector<CountDifference>& counts) {
        QHash<QString, int> change;
        QHash<QString, QString> reasons;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            if (!m_explained[i])
                continue;
            for (const QString& key : m_explained[i]->counts) {
                // An added row raises its counts by one, a removed row lowers them: two removed
                // buttons on one sheet give -2 for that sheet's button count.
                change[key] += m_rows[i].kind == Kind::Added ? 1 : -1;
                // The first explained row naming a count gives that count its reason.
                if (!reasons.contains(key))
                    reasons.insert(key, m_explained[i]->reason);
            }
        }
        std::vector<std::optional<QString>> explained;
        for (const CountDifference& count : counts) {
            bool oldOk = false;
            bool newOk = false;
            const int before = count.before.toInt(&oldOk);
            const int after = count.after.toInt(&newOk);
            const QString key = countKey(count.sheet, count.label);
            std::optional<QString> reason;
            // Both values must be whole numbers; a button count 5 → 3 against a change of -2 is
            // explained, 5 → 2 is not, since a third button went for another cause. A net change
            // of zero never explains a count.
            if (oldOk && newOk && change.value(key) != 0 && after - before == change.value(key))
                reason = reasons.value(key);
            else if (oldOk && newOk && rectanglesReadBack(count, after - before))
                reason = kOoxmlRectangle;
            else if (oldOk && newOk && m_chartSheets.contains(count.sheet) &&
                     (m_chartSheets.value(count.sheet) == Kind::Removed ? before : after) == 0)
                reason = kOdsChartObject;
            // The answer runs parallel to counts, nullopt where no rule fits.
            explained.push_back(reason);
        }
        return explained;
    }

    const std::optional<Explanation>& explanation(size_t row) const { return m_explained[row]; }

private:
    const std::vector<RowDifference>& m_rows;
    const InventoryRecord& m_before;
    const InventoryRecord& m_after;
    WorkbookFormat m_old;
    WorkbookFormat m_new;
    std::vector<std::optional<Explanation>> m_explained;
    // The chart sheets missing from the .ods side, and whether they were removed or added.
    QHash<QString, Kind> m_chartSheets;

    // An added row is held by the new side, any other by the old; holder and lacker swap with it.
    Holding holdingOf(const RowDifference& row) const {
        if (row.kind == Kind::Added)
            return {m_new, m_old, &m_after};
        return {m_old, m_new, &m_before};
    }

    bool isShape(size_t i) const {
        // Only added or removed shape rows no earlier rule has claimed, so a shape claimed by one
        // pass is skipped by the later ones.
        return !m_explained[i] && m_rows[i].list == QLatin1String("shapes") &&
               m_rows[i].kind != Kind::Changed;
    }

    // The shape of a button explained above: it goes with the button, at the same place.
    void explainButtonShapes() {
        // taken marks buttons already paired, so two shapes at one place do not share one button.
        std::vector<bool> taken(m_rows.size(), false);
        for (size_t i = 0; i < m_rows.size(); ++i) {
            if (!isShape(i))
                continue;
            for (size_t j = 0; j < m_rows.size(); ++j) {
                const RowDifference& control = m_rows[j];
                // The control must be an explained button of the same kind at the shape's place;
                // the shape's values come first in samePlace, so it needs all five.
                if (taken[j] || !m_explained[j] || m_explained[j]->reason != kOoxmlButton ||
                    control.list != QLatin1String("controls") || control.kind != m_rows[i].kind ||
                    !samePlace(m_rows[i].columns, m_rows[i].cells, control.columns, control.cells))
                    continue;
                taken[j] = true;
                const QString sheet = cellOf(m_rows[i], QStringLiteral("Sheet-Name"));
                // The shape also moves its sheet's shape and drawing object counts by one.
                m_explained[i] = Explanation{
                    kOoxmlButton,
                    {countKey(sheet, QStringLiteral("Anzahl Shapes")),
                     countKey(sheet, QStringLiteral("Anzahl DrawingObjects auf dem Sheet"))}};
                break;
            }
        }
    }

    // A control's shape that lost its name in the .ods: the named one on one side, an unnamed
    // one at the same place on the other, and a control there.
    void explainOdsShapeNames() {
        // Runs only when exactly one side is .ods.
        if ((m_old == WorkbookFormat::Ods) == (m_new == WorkbookFormat::Ods))
            return;
        // The named shape is on the non-.ods side: removed when the new workbook is the .ods,
        // added otherwise.
        const Kind named = m_new == WorkbookFormat::Ods ? Kind::Removed : Kind::Added;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const RowDifference& shape = m_rows[i];
            // The named shape needs a name and a control at its place in the inventory that holds
            // it.
            if (!isShape(i) || shape.kind != named ||
                cellOf(shape, QStringLiteral("Name")).isEmpty() ||
                !controlAt(*holdingOf(shape).holderRecord, shape))
                continue;
            for (size_t j = 0; j < m_rows.size(); ++j) {
                const RowDifference& other = m_rows[j];
                // Its partner is an unclaimed, unnamed shape of the opposite kind at the same
                // place; both are claimed, so each pairs only once.
                if (!isShape(j) || other.kind == named ||
                    !cellOf(other, QStringLiteral("Name")).isEmpty() ||
                    !samePlace(shape.columns, shape.cells, other.columns, other.cells))
                    continue;
                m_explained[i] = Explanation{kOdsShapeName, {}};
                m_explained[j] = Explanation{kOdsShapeName, {}};
                break;
            }
        }
    }

    // A chart sheet the .ods lacks is a worksheet there with the chart on it: its shape, and
    // counts of that sheet where the chart sheet had none.
    void explainChartObjects() {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            // Sheets of the chart rows explained as missing from the .ods, with whether the chart
            // sheet was removed or added.
            if (m_explained[i] && m_explained[i]->reason == kOdsChartSheet)
                m_chartSheets.insert(cellOf(m_rows[i], QStringLiteral("Sheet-Name")),
                                     m_rows[i].kind);
        }
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const auto sheet =
                m_chartSheets.constFind(cellOf(m_rows[i], QStringLiteral("Sheet-Name")));
            // A shape of the opposite kind on such a sheet is the chart standing on the .ods
            // worksheet: for a removed chart sheet, an added shape.
            if (isShape(i) && sheet != m_chartSheets.constEnd() && *sheet != m_rows[i].kind)
                m_explained[i] = Explanation{kOdsChartObject, {}};
        }
    }

    // Fewer rectangles in the OOXML side's count, while the shapes of that sheet are all there.
    bool rectanglesReadBack(const CountDifference& count, int change) const {
        if (count.label != QLatin1String("Anzahl Rectangles"))
            return false;
        // change is new minus old, so in both cases the OOXML side has fewer rectangles: .xlsx 1 →
        // .ods 3 gives 2 and passes fromOoxml.
        const bool fromOoxml = isOoxml(m_old) && !isOoxml(m_new) && change > 0;
        const bool toOoxml = isOoxml(m_new) && !isOoxml(m_old) && change < 0;
        if (!fromOoxml && !toOoxml)
            return false;
        // Any unexplained shape row on the count's sheet means a shape really came or went, so the
        // count stays unexplained.
        for (size_t i = 0; i < m_rows.size(); ++i) {
            // A shape's key is its sheet and name.
            if (!m_explained[i] && m_rows[i].list == QLatin1String("shapes") &&
                m_rows[i].key.value(0) == count.sheet)
                return false;
        }
        return true;
    }
};

} // namespace

WorkbookFormat formatOfName(const QString& fileName) {
    static const QHash<QString, WorkbookFormat> formats = {
        {QStringLiteral("xls"), WorkbookFormat::Xls},
        {QStringLiteral("xlsx"), WorkbookFormat::Xlsx},
        {QStringLiteral("xlsm"), WorkbookFormat::Xlsm},
        {QStringLiteral("xlsb"), WorkbookFormat::Xlsb},
        {QStringLiteral("ods"), WorkbookFormat::Ods},
    };
    // Case is ignored and only the last suffix counts: "Mappe.XLSM" gives Xlsm, a name without one
    // of these suffixes Unknown.
    return formats.value(QFileInfo(fileName).suffix().toLower(), WorkbookFormat::Unknown);
}

SeparatedDifferences separateFormatCaused(const Differences& differences,
                                          const InventoryRecord& before, WorkbookFormat oldFormat,
                                          const InventoryRecord& after, WorkbookFormat newFormat) {
    SeparatedDifferences separated;
    // With a format unknown or both alike nothing is explained: everything is rest and both reason
    // lists stay empty.
    if (oldFormat == WorkbookFormat::Unknown || newFormat == WorkbookFormat::Unknown ||
        oldFormat == newFormat) {
        separated.rest = differences;
        return separated;
    }
    Separation separation(differences, before, oldFormat, after, newFormat);
    separation.explainRows();
    // Rows keep their order in both parts; rowReasons runs parallel to byFormats.rows.
    for (size_t i = 0; i < differences.rows.size(); ++i) {
        if (const std::optional<Explanation>& explained = separation.explanation(i)) {
            separated.byFormats.rows.push_back(differences.rows[i]);
            separated.rowReasons << explained->reason;
        } else {
            separated.rest.rows.push_back(differences.rows[i]);
        }
    }
    // Counts come after explainRows because their rules read the rows' explanations; countReasons
    // runs parallel to byFormats.counts.
    const std::vector<std::optional<QString>> counts = separation.explainCounts(differences.counts);
    for (size_t i = 0; i < differences.counts.size(); ++i) {
        if (counts[i]) {
            separated.byFormats.counts.push_back(differences.counts[i]);
            separated.countReasons << *counts[i];
        } else {
            separated.rest.counts.push_back(differences.counts[i]);
        }
    }
    return separated;
}

} // namespace diff
