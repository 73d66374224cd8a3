/*
 * Serves a sheet's formulas, values, display texts, number formats and validation by asking
 * LibreOffice for one cell at a time, with no bulk reads. Each answer first consults the file's
 * record of the cell, the CellFacts built once in the constructor. That record wins for constants,
 * and for cached formula results while the engine still holds a formula there; otherwise the
 * cell's UNO interfaces are queried. Rows and columns arrive 1-based and cellAt turns them into
 * LibreOffice's 0-based positions. makeDirectCells is the only way to get one; Document builds it
 * when the session's bulkCache option is off.
 */
#include "CellFormats.h"
#include "CellSource.h"
#include "ErrorCode.h"
#include "LibreOfficeErrors.h"
#include "LostFunctionNames.h"
#include "Session.h"

#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XText.hpp>

namespace lo {

namespace {

// The same answers as the cache, asked of LibreOffice cell by cell: what the engine would cost
// without bulk reads (the benchmark's baseline).
class DirectCells : public SheetCells {
public:
    // The facts are looked up once, by the sheet's name at construction; a sheet the file does not
    // describe passes a null sheet fact.
    DirectCells(CellSource& source, int sheet)
        : m_source(source), m_sheetIndex(sheet),
          m_facts(source.facts(), source.sheetFact(source.sheetName(sheet))),
          m_sheet(source.sheet(sheet)),
          m_numberFormats(source.model(), source.session().context()) {}

    excel::CellArea usedArea() override { return usedAreaOf(m_source, m_sheetIndex); }

    QString formula(int row, int column) override {
        // A fact that is not a cached result answers from the file alone, without touching the
        // engine.
        if (const auto* fact = m_facts.find(row, column); fact && !isCachedResult(*fact))
            return constantFormula(*fact);
        const auto cell = cellAt(row, column);
        const QString content = toQString(cell->getFormula());
        // A non-formula cell's text from getFormula is returned as it is, with no translation.
        if (cell->getType() != css::table::CellContentType_FORMULA)
            return content;
        // toExcel takes 0-based positions, so row 5, column 3 is passed as 4, 2.
        const QString excel =
            m_source.formulaText().toExcel(content, m_sheetIndex, row - 1, column - 1);
        // Function names the file recorded as lost for this cell are written back into the Excel
        // text.
        if (const QStringList* lost = m_facts.lostFunctions(row, column))
            return withLostFunctionNames(excel, *lost);
        return excel;
    }

    excel::Variant value(int row, int column) override {
        const auto cell = cellAt(row, column);
        const auto type = cell->getType();
        if (const auto* fact = m_facts.find(row, column)) {
            // A cached result from the file counts only while the engine still sees a formula; a
            // cell that now holds a constant falls through to the engine's own value.
            if (!isCachedResult(*fact) || type == css::table::CellContentType_FORMULA)
                return factValue(*fact);
        }
        switch (type) {
        case css::table::CellContentType_EMPTY:
            return excel::Variant();
        case css::table::CellContentType_TEXT:
            return excel::Variant(
                toQString(Reference<css::text::XText>(cell, UNO_QUERY_THROW)->getString()));
        case css::table::CellContentType_FORMULA: {
            // Any nonzero engine error becomes the matching Excel error value before the result
            // type is looked at.
            if (const sal_Int32 error = cell->getError())
                return excel::Variant::error(excelErrorFromLibreOffice(error));
            const Reference<css::beans::XPropertySet> properties(cell, UNO_QUERY_THROW);
            // The formula's result type picks text or number; the number path can still turn into
            // a Boolean through a logical format.
            if (propertyAs<sal_Int32>(properties->getPropertyValue("FormulaResultType2")) ==
                2 /* FormulaResult::STRING */)
                return excel::Variant(
                    toQString(Reference<css::text::XText>(cell, UNO_QUERY_THROW)->getString()));
            return number(cell, row, column);
        }
        default:
            // Plain numbers, and any other content type, go through number().
            return number(cell, row, column);
        }
    }

    QString text(int row, int column) override {
        // Errors and Booleans get Excel's spelling rather than LibreOffice's display text.
        const excel::Variant v = value(row, column);
        if (v.isError())
            return excel::errorText(v.errorCode());
        if (v.kind() == excel::Variant::Kind::Boolean)
            return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        // For a formula cell the file's cached text wins outright; a cached number wins only when
        // the engine computed something else. For example, a file value of 0.5 against an engine
        // value of 0.4 gives 0.5 formatted with the cell's format key.
        if (const auto* fact = m_facts.find(row, column);
            fact && cellAt(row, column)->getType() == css::table::CellContentType_FORMULA) {
            if (fact->kind == xlsfile::CellFact::CachedFormulaText)
                return fact->text;
            if (fact->kind == xlsfile::CellFact::CachedFormulaNumber &&
                cellAt(row, column)->getValue() != fact->number)
                return m_numberFormats.formatted(formatKey(row, column), fact->number);
        }
        return toQString(
            Reference<css::text::XText>(cellAt(row, column), UNO_QUERY_THROW)->getString());
    }

    QString numberFormat(int row, int column) override {
        // A format code recorded in the file takes precedence over the engine's code for the
        // cell's format key.
        if (QString code = m_facts.formatCode(row, column); !code.isEmpty())
            return code;
        return m_numberFormats.info(formatKey(row, column)).code;
    }

    std::optional<ValidationData> validation(int row, int column) override {
        // The Validation property is queried without throwing, so when it lacks XPropertySet,
        // readValidation receives a null reference.
        const Reference<css::beans::XPropertySet> properties(cellAt(row, column), UNO_QUERY_THROW);
        return readValidation(Reference<css::beans::XPropertySet>(
                                  properties->getPropertyValue("Validation"), UNO_QUERY),
                              m_source.formulaText(), m_sheetIndex);
    }

private:
    // LibreOffice asks for column first and counts from 0, so cell (1,1) is position (0,0).
    Reference<css::table::XCell> cellAt(int row, int column) const {
        return m_sheet->getCellByPosition(column - 1, row - 1);
    }

    sal_Int32 formatKey(int row, int column) const {
        const Reference<css::beans::XPropertySet> properties(cellAt(row, column), UNO_QUERY_THROW);
        return propertyAs<sal_Int32>(properties->getPropertyValue("NumberFormat"));
    }

    // A number under a logical format is reported as a Boolean: 0 gives FALSE and any other value
    // TRUE.
    excel::Variant number(const Reference<css::table::XCell>& cell, int row, int column) {
        const double v = cell->getValue();
        if (m_numberFormats.info(formatKey(row, column)).logical)
            return excel::Variant(v != 0.0);
        return excel::Variant(v);
    }

    CellSource& m_source;
    const int m_sheetIndex;
    const CellFacts m_facts;
    Reference<css::sheet::XSpreadsheet> m_sheet;
    NumberFormats m_numberFormats;
};

} // namespace

std::unique_ptr<SheetCells> makeDirectCells(CellSource& source, int sheet) {
    return std::make_unique<DirectCells>(source, sheet);
}

} // namespace lo
