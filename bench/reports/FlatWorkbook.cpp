#include "FlatWorkbook.h"

#include "AutomationError.h"
#include "BenchSupport.h"
#include "Dispatch.h"

namespace {

using excel::Variant;

QString columnLetter(int column) {
    return QString(QChar(u'A' + column - 1));
}

// What cell (row, column) of a sheet holds, as the memory benchmark describes it.
struct Cell {
    QString formula;
    Variant value;
};

Cell cellAt(int row, int column, bool everyCellAFormula) {
    const QString r = QString::number(row);
    if (everyCellAFormula)
        return {QStringLiteral("=%1%2+1").arg(columnLetter(column), r), double(row)};
    switch (column) {
    case 1:
        return {QString::number(row * 1.5), row * 1.5};
    case 2: {
        const QString text = QStringLiteral("Text %1").arg(row % 5000);
        return {text, text};
    }
    case 3:
        return {QStringLiteral("=A%1*2").arg(r), row * 3.0};
    case 4:
        return {QString::number(row % 100), double(row % 100)};
    case 5:
        return {QStringLiteral("=A%1/D%1").arg(r),
                row % 100 == 0 ? Variant::error(2007) : Variant(row * 1.5 / (row % 100))};
    default:
        return {QString::number(row + column - 1), double(row + column - 1)};
    }
}

class Flat : public excel::Dispatch {
public:
    enum class Kind { Application, Workbook, Sheets, Sheet, Range, Count };

    Flat(bool formulas, Kind kind, int sheet = 0, int row = 0, int column = 0, int rows = 0,
         int columns = 0, int count = 0)
        : m_formulas(formulas), m_kind(kind), m_sheet(sheet), m_row(row), m_column(column),
          m_rows(rows), m_columns(columns), m_count(count) {}

    Variant invoke(const QString& member, excel::Args& args) override {
        switch (m_kind) {
        case Kind::Application:
            if (excel::isMember(member, "ActiveWorkbook"))
                return make(Kind::Workbook);
            break;
        case Kind::Workbook:
            if (excel::isMember(member, "Sheets"))
                return make(Kind::Sheets);
            break;
        case Kind::Sheets:
            if (excel::isMember(member, "Count"))
                return benchbook::kSheets;
            if (excel::isMember(member, "Item"))
                return make(Kind::Sheet, args.at(0).toInt());
            break;
        case Kind::Sheet:
            if (excel::isMember(member, "Name"))
                return QStringLiteral("Blatt%1").arg(m_sheet);
            if (excel::isMember(member, "UsedRange"))
                return make(Kind::Range, m_sheet, 1, 1, benchbook::kRows, benchbook::kColumns);
            if (excel::isMember(member, "Cells"))
                return make(Kind::Range, m_sheet, 1, 1, 65536, 256);
            break;
        case Kind::Range:
            return range(member, args);
        case Kind::Count:
            if (excel::isMember(member, "Count"))
                return m_count;
            break;
        }
        throw excel::AutomationError(QStringLiteral("nicht da: ") + member);
    }

    void put(const QString& member, const excel::Args&, const Variant&) override {
        throw excel::AutomationError(QStringLiteral("nicht da: ") + member);
    }

private:
    Variant make(Kind kind, int sheet = 0, int row = 0, int column = 0, int rows = 0,
                 int columns = 0, int count = 0) const {
        return Variant(
            std::make_shared<Flat>(m_formulas, kind, sheet, row, column, rows, columns, count));
    }
    Cell cell() const { return cellAt(m_row, m_column, m_formulas); }

    Variant range(const QString& member, const excel::Args& args) const {
        if (excel::isMember(member, "Rows"))
            return make(Kind::Count, 0, 0, 0, 0, 0, m_rows);
        if (excel::isMember(member, "Columns"))
            return make(Kind::Count, 0, 0, 0, 0, 0, m_columns);
        if (excel::isMember(member, "Row"))
            return m_row;
        if (excel::isMember(member, "Column"))
            return m_column;
        if (excel::isMember(member, "Item"))
            return make(Kind::Range, m_sheet, m_row + args.at(0).toInt() - 1,
                        m_column + args.at(1).toInt() - 1, 1, 1);
        const bool inside = m_row <= benchbook::kRows && m_column <= benchbook::kColumns;
        if (excel::isMember(member, "Address"))
            return QStringLiteral("$%1$%2").arg(columnLetter(m_column)).arg(m_row);
        if (excel::isMember(member, "Formula"))
            return inside ? cell().formula : QString();
        if (excel::isMember(member, "Value"))
            return inside ? cell().value : Variant();
        if (excel::isMember(member, "Text"))
            return inside && cell().value.isError() ? QStringLiteral("#DIV/0!") : QString();
        throw excel::AutomationError(QStringLiteral("nicht da: ") + member);
    }

    bool m_formulas;
    Kind m_kind;
    int m_sheet, m_row, m_column, m_rows, m_columns, m_count;
};

} // namespace

Variant flatApplication(bool everyCellAFormula) {
    return Variant(std::make_shared<Flat>(everyCellAFormula, Flat::Kind::Application));
}
