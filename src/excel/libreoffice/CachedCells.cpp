#include "ApiFormula.h"
#include "CellFormats.h"
#include "CellSource.h"
#include "ErrorCode.h"
#include "LibreOfficeErrors.h"
#include "LostFunctionNames.h"
#include "Session.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XUniqueCellFormatRangesSupplier.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XText.hpp>

namespace lo {

namespace {

// Cells per remote call of a bulk read: big enough to be cheap, small enough for the watchdog.
constexpr qsizetype kBlockCells = 20000;

excel::CellArea blockOf(const css::table::CellRangeAddress& a) {
    return excel::CellArea{a.StartRow + 1, a.StartColumn + 1, a.EndRow + 1, a.EndColumn + 1};
}

// The rows of a block cut into pieces of about kBlockCells cells.
std::vector<excel::CellArea> rowSlices(const excel::CellArea& block) {
    std::vector<excel::CellArea> slices;
    const int rowsPerSlice = std::max<int>(1, int(kBlockCells / block.columns()));
    for (int r = block.firstRow; r <= block.lastRow; r += rowsPerSlice) {
        slices.push_back(excel::CellArea{
            r, block.firstColumn, std::min(block.lastRow, r + rowsPerSlice - 1), block.lastColumn});
    }
    return slices;
}

// The most cells a cache holds: the whole of an .xls sheet. A larger used area (a stray cell far
// out on a wide sheet) would cost gigabytes as one block.
constexpr qint64 kMostCachedCells = qint64(excel::kXlsGrid.rows) * excel::kXlsGrid.columns;

// A sheet's cells read in bulk: content, results and errors of the used area in a few calls, the
// formats and validations of the whole sheet in one pass, Excel's formula texts on first demand.
class CachedCells : public SheetCells {
public:
    CachedCells(CellSource& source, int sheet, const excel::CellArea& used)
        : m_source(source), m_sheetIndex(sheet),
          m_facts(source.facts(), source.sheetFact(source.sheetName(sheet))),
          m_sheet(source.sheet(sheet)), m_used(used) {}

    excel::CellArea usedArea() override { return m_used; }

    QString formula(int row, int column) override {
        if (const auto* fact = m_facts.find(row, column); fact && !isCachedResult(*fact))
            return constantFormula(*fact);
        readContent();
        const qsizetype i = indexOf(row, column);
        if (i < 0)
            return QString();
        const QString& content = m_content[i];
        if (!content.startsWith(QLatin1Char('=')))
            return content;
        readExcelFormulas();
        if (const QStringList* lost = m_facts.lostFunctions(row, column))
            return withLostFunctionNames(m_excelFormulas[i], *lost);
        return m_excelFormulas[i];
    }

    excel::Variant value(int row, int column) override {
        if (const auto* fact = m_facts.find(row, column)) {
            if (!isCachedResult(*fact) || isFormula(row, column))
                return factValue(*fact);
        }
        readContent();
        const qsizetype i = indexOf(row, column);
        if (i < 0)
            return excel::Variant();
        if (const auto error = m_errors.find(i); error != m_errors.end())
            return excel::Variant::error(error->second);
        const excel::Variant& v = m_values[i];
        if (v.kind() == excel::Variant::Kind::Double && format(row, column).logical)
            return excel::Variant(v.toDouble() != 0.0);
        return v;
    }

    QString text(int row, int column) override {
        const excel::Variant v = value(row, column);
        if (v.isError())
            return excel::errorText(v.errorCode());
        if (v.isEmpty())
            return QString();
        if (v.kind() == excel::Variant::Kind::Boolean)
            return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (const auto* fact = savedResult(row, column)) {
            if (fact->kind == xlsfile::CellFact::CachedFormulaText)
                return fact->text;
            // A saved number LibreOffice computed otherwise: shown in the cell's format.
            const excel::Variant& computed = m_values[indexOf(row, column)];
            if (computed.kind() != excel::Variant::Kind::Double ||
                computed.toDouble() != fact->number)
                return m_numberFormats->formatted(format(row, column).key, fact->number);
        }
        // What the cell displays depends on its format: ask LibreOffice for this one cell.
        const Reference<css::text::XText> cell(m_sheet->getCellByPosition(column - 1, row - 1),
                                               UNO_QUERY_THROW);
        return toQString(cell->getString());
    }

    QString numberFormat(int row, int column) override {
        if (QString code = m_facts.formatCode(row, column); !code.isEmpty())
            return code;
        return format(row, column).code;
    }

    std::optional<ValidationData> validation(int row, int column) override {
        readFormats();
        for (const Area& area : m_areas) {
            if (!area.validation)
                continue;
            for (const excel::CellArea& block : area.blocks) {
                if (block.contains(row, column))
                    return area.validation;
            }
        }
        return std::nullopt;
    }

private:
    struct Area {
        std::vector<excel::CellArea> blocks;
        sal_Int32 formatKey = 0;
        std::optional<ValidationData> validation;
    };

    qsizetype indexOf(int row, int column) const {
        if (!m_used.contains(row, column))
            return -1;
        return qsizetype(row - m_used.firstRow) * m_used.columns() + (column - m_used.firstColumn);
    }

    // The number or text Excel saved for the formula in this cell.
    const xlsfile::CellFact* savedResult(int row, int column) {
        const auto* fact = m_facts.find(row, column);
        if (!fact || (fact->kind != xlsfile::CellFact::CachedFormulaNumber &&
                      fact->kind != xlsfile::CellFact::CachedFormulaText))
            return nullptr;
        return isFormula(row, column) ? fact : nullptr;
    }

    bool isFormula(int row, int column) {
        readContent();
        const qsizetype i = indexOf(row, column);
        return i >= 0 && m_content[i].startsWith(QLatin1Char('='));
    }

    void readContent() {
        if (m_contentRead)
            return;
        Session& session = m_source.session();
        const qsizetype count = qsizetype(m_used.rows()) * m_used.columns();
        m_content.reserve(count);
        m_values.reserve(count);
        for (const excel::CellArea& slice : rowSlices(m_used)) {
            const auto range = m_sheet->getCellRangeByPosition(
                slice.firstColumn - 1, slice.firstRow - 1, slice.lastColumn - 1, slice.lastRow - 1);
            const auto formulas =
                Reference<css::sheet::XCellRangeFormula>(range, UNO_QUERY_THROW)->getFormulaArray();
            const auto data =
                Reference<css::sheet::XCellRangeData>(range, UNO_QUERY_THROW)->getDataArray();
            for (sal_Int32 r = 0; r < formulas.getLength(); ++r) {
                for (sal_Int32 c = 0; c < formulas[r].getLength(); ++c) {
                    m_content.push_back(toQString(formulas[r][c]));
                    m_values.push_back(toVariant(data[r][c]));
                }
            }
            session.heartbeat();
        }
        m_contentRead = true;
        readErrors();
    }

    static excel::Variant toVariant(const Any& any) {
        double number = 0;
        if (any >>= number)
            return excel::Variant(number);
        rtl::OUString text;
        if (any >>= text)
            return excel::Variant(toQString(text));
        return excel::Variant();
    }

    // Formula cells whose result is an error: the file's cached error where it has one, else
    // LibreOffice's own.
    void readErrors() {
        const auto range = m_sheet->getCellRangeByPosition(
            m_used.firstColumn - 1, m_used.firstRow - 1, m_used.lastColumn - 1, m_used.lastRow - 1);
        const auto errorCells = Reference<css::sheet::XCellRangesQuery>(range, UNO_QUERY_THROW)
                                    ->queryFormulaCells(css::sheet::FormulaResult::ERROR);
        for (const auto& address : errorCells->getRangeAddresses()) {
            const excel::CellArea block = blockOf(address);
            for (int row = block.firstRow; row <= block.lastRow; ++row) {
                for (int column = block.firstColumn; column <= block.lastColumn; ++column) {
                    const auto* fact = m_facts.find(row, column);
                    m_errors[indexOf(row, column)] =
                        fact ? fact->value
                             : excelErrorFromLibreOffice(
                                   m_sheet->getCellByPosition(column - 1, row - 1)->getError());
                }
            }
        }
    }

    // Most formulas are turned into Excel's form here; LibreOffice prints the rest itself, in
    // bulk over the rows and columns that hold them.
    void readExcelFormulas() {
        if (m_excelRead)
            return;
        m_excelFormulas.resize(m_content.size());
        std::vector<bool> leftOver(m_content.size());
        excel::CellArea box{m_used.lastRow, m_used.lastColumn, m_used.firstRow, m_used.firstColumn};
        bool any = false;
        for (int row = m_used.firstRow; row <= m_used.lastRow; ++row) {
            for (int column = m_used.firstColumn; column <= m_used.lastColumn; ++column) {
                const qsizetype i = indexOf(row, column);
                if (!m_content[i].startsWith(QLatin1Char('=')))
                    continue;
                if (auto excel = excelFormulaFromApi(m_content[i], m_source.grid())) {
                    m_excelFormulas[i] = std::move(*excel);
                    continue;
                }
                leftOver[i] = true;
                any = true;
                box.firstRow = std::min(box.firstRow, row);
                box.lastRow = std::max(box.lastRow, row);
                box.firstColumn = std::min(box.firstColumn, column);
                box.lastColumn = std::max(box.lastColumn, column);
            }
        }
        if (any) {
            for (const excel::CellArea& slice : rowSlices(box)) {
                const std::vector<QString> texts = m_source.excelFormulas(m_sheetIndex, slice);
                qsizetype k = 0;
                for (int row = slice.firstRow; row <= slice.lastRow; ++row) {
                    for (int column = slice.firstColumn; column <= slice.lastColumn; ++column) {
                        const qsizetype i = indexOf(row, column);
                        if (leftOver[i])
                            m_excelFormulas[i] = texts[k];
                        ++k;
                    }
                }
                m_source.session().heartbeat();
            }
        }
        m_excelRead = true;
    }

    void readFormats() {
        if (m_formatsRead)
            return;
        if (!m_numberFormats)
            m_numberFormats.emplace(m_source.model(), m_source.session().context());
        const excel::Grid grid = m_source.grid();
        const auto wholeSheet =
            m_sheet->getCellRangeByPosition(0, 0, grid.columns - 1, grid.rows - 1);
        const Reference<css::container::XIndexAccess> ranges =
            Reference<css::sheet::XUniqueCellFormatRangesSupplier>(wholeSheet, UNO_QUERY_THROW)
                ->getUniqueCellFormatRanges();
        for (sal_Int32 i = 0; i < ranges->getCount(); ++i) {
            const Reference<css::sheet::XSheetCellRanges> cells(ranges->getByIndex(i),
                                                                UNO_QUERY_THROW);
            const Reference<css::beans::XPropertySet> properties(cells, UNO_QUERY_THROW);
            Area area;
            for (const auto& address : cells->getRangeAddresses())
                area.blocks.push_back(blockOf(address));
            area.formatKey = propertyAs<sal_Int32>(properties->getPropertyValue("NumberFormat"));
            area.validation =
                readValidation(Reference<css::beans::XPropertySet>(
                                   properties->getPropertyValue("Validation"), UNO_QUERY),
                               m_source.formulaText(), m_sheetIndex);
            m_areas.push_back(std::move(area));
        }
        // Which area each cell of the used area belongs to, for the per-cell lookups.
        m_areaOfCell.assign(qsizetype(m_used.rows()) * m_used.columns(), -1);
        for (size_t a = 0; a < m_areas.size(); ++a) {
            for (const excel::CellArea& block : m_areas[a].blocks) {
                const int r0 = std::max(block.firstRow, m_used.firstRow);
                const int r1 = std::min(block.lastRow, m_used.lastRow);
                const int c0 = std::max(block.firstColumn, m_used.firstColumn);
                const int c1 = std::min(block.lastColumn, m_used.lastColumn);
                for (int row = r0; row <= r1; ++row) {
                    for (int column = c0; column <= c1; ++column)
                        m_areaOfCell[indexOf(row, column)] = int(a);
                }
            }
        }
        m_formatsRead = true;
    }

    const NumberFormatInfo& format(int row, int column) {
        readFormats();
        int area = -1;
        if (const qsizetype i = indexOf(row, column); i >= 0) {
            area = m_areaOfCell[i];
        } else {
            for (size_t a = 0; a < m_areas.size() && area < 0; ++a) {
                for (const excel::CellArea& block : m_areas[a].blocks) {
                    if (block.contains(row, column)) {
                        area = int(a);
                        break;
                    }
                }
            }
        }
        return m_numberFormats->info(area >= 0 ? m_areas[area].formatKey : 0);
    }

    CellSource& m_source;
    const int m_sheetIndex;
    const CellFacts m_facts;
    Reference<css::sheet::XSpreadsheet> m_sheet;
    excel::CellArea m_used;

    bool m_contentRead = false;
    std::vector<QString> m_content; // LibreOffice's formula or constant text, row-major
    std::vector<excel::Variant> m_values;
    std::unordered_map<qsizetype, int> m_errors;

    bool m_excelRead = false;
    std::vector<QString> m_excelFormulas;

    bool m_formatsRead = false;
    std::optional<NumberFormats> m_numberFormats;
    std::vector<Area> m_areas;
    std::vector<int> m_areaOfCell;
};

} // namespace

std::unique_ptr<SheetCells> makeCachedCells(CellSource& source, int sheet) {
    const excel::CellArea used = usedAreaOf(source, sheet);
    if (qint64(used.rows()) * used.columns() > kMostCachedCells)
        return makeDirectCells(source, sheet);
    return std::make_unique<CachedCells>(source, sheet, used);
}

excel::CellArea usedAreaOf(CellSource& source, int sheet) {
    const Reference<css::sheet::XSheetCellCursor> cursor = source.sheet(sheet)->createCursor();
    const Reference<css::sheet::XUsedAreaCursor> used(cursor, UNO_QUERY_THROW);
    used->gotoStartOfUsedArea(false);
    used->gotoEndOfUsedArea(true);
    // LibreOffice's sheets may reach further than the file format's (an .xls loaded into them).
    return source.grid().clipped(blockOf(
        Reference<css::sheet::XCellRangeAddressable>(cursor, UNO_QUERY_THROW)->getRangeAddress()));
}

} // namespace lo
