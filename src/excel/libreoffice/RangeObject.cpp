#include "RangeObject.h"

#include "Document.h"
#include "SheetObjects.h"
#include "ValidationObject.h"
#include "WorkbookObject.h"

#include <cmath>
#include <com/sun/star/awt/Point.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <limits>

namespace lo {

excel::Variant rangeObject(std::shared_ptr<Document> document, int sheet,
                           const excel::CellArea& block) {
    return object(std::make_shared<RangeObject>(std::move(document), sheet, block));
}

Session& RangeObject::session() const {
    return m_document->session();
}

excel::Variant RangeObject::rows(excel::Args& args) {
    auto rows = std::make_shared<RangeObject>(m_document, m_sheet, m_block, Counting::Rows);
    if (hasArg(args, 0))
        return rows->item(args);
    return object(std::move(rows));
}

excel::Variant RangeObject::columns(excel::Args& args) {
    auto columns = std::make_shared<RangeObject>(m_document, m_sheet, m_block, Counting::Columns);
    if (hasArg(args, 0))
        return columns->item(args);
    return object(std::move(columns));
}

excel::Variant RangeObject::address(excel::Args&) {
    return excel::absoluteAddress(m_block, m_document->grid());
}

excel::Variant RangeObject::count(excel::Args&) {
    switch (m_counting) {
    case Counting::Rows:
        return m_block.rows();
    case Counting::Columns:
        return m_block.columns();
    case Counting::Cells:
        break;
    }
    // A Long, as in Excel: the cells of a whole wide sheet are too many for it.
    const qint64 cells = qint64(m_block.rows()) * m_block.columns();
    if (cells > std::numeric_limits<int>::max())
        throw excel::AutomationError(QStringLiteral("Überlauf"));
    return int(cells);
}

template <typename PerCell> excel::Variant RangeObject::perCell(PerCell&& read) {
    SheetCells& cells = m_document->cells(m_sheet);
    if (m_block.rows() == 1 && m_block.columns() == 1)
        return read(cells, m_block.firstRow, m_block.firstColumn);
    std::vector<excel::Variant> values;
    values.reserve(static_cast<size_t>(m_block.rows()) * m_block.columns());
    for (int r = m_block.firstRow; r <= m_block.lastRow; ++r) {
        for (int c = m_block.firstColumn; c <= m_block.lastColumn; ++c)
            values.push_back(read(cells, r, c));
    }
    return excel::Variant::array(m_block.rows(), m_block.columns(), std::move(values));
}

template <typename PerCell> excel::Variant RangeObject::common(PerCell&& read) {
    SheetCells& cells = m_document->cells(m_sheet);
    const QString first = read(cells, m_block.firstRow, m_block.firstColumn);
    for (int r = m_block.firstRow; r <= m_block.lastRow; ++r) {
        for (int c = m_block.firstColumn; c <= m_block.lastColumn; ++c) {
            if (read(cells, r, c) != first)
                return excel::Variant::null();
        }
    }
    return first;
}

excel::Variant RangeObject::formula(excel::Args&) {
    return perCell(
        [](SheetCells& cells, int r, int c) { return excel::Variant(cells.formula(r, c)); });
}

excel::Variant RangeObject::value(excel::Args&) {
    return perCell([](SheetCells& cells, int r, int c) { return cells.value(r, c); });
}

excel::Variant RangeObject::text(excel::Args&) {
    return common([](SheetCells& cells, int r, int c) { return cells.text(r, c); });
}

excel::Variant RangeObject::numberFormat(excel::Args&) {
    return common([](SheetCells& cells, int r, int c) { return cells.numberFormat(r, c); });
}

excel::Variant RangeObject::validation(excel::Args&) {
    return validationObject(m_document, m_sheet, m_block.firstRow, m_block.firstColumn);
}

excel::Variant RangeObject::worksheet(excel::Args&) {
    return sheetObject(m_document, m_sheet);
}

excel::Variant RangeObject::item(excel::Args& args) {
    const int r = requiredArg(args, 0).toInt();
    // Rows.Item(i) and Columns.Item(i): the i-th row or column of the block.
    if (m_counting != Counting::Cells) {
        const bool byRow = m_counting == Counting::Rows;
        if (r < 1 || r > (byRow ? m_block.rows() : m_block.columns()))
            throw excel::AutomationError(QStringLiteral("Index außerhalb des gültigen Bereichs"));
        excel::CellArea line = m_block;
        if (byRow)
            line.firstRow = line.lastRow = m_block.firstRow + r - 1;
        else
            line.firstColumn = line.lastColumn = m_block.firstColumn + r - 1;
        return rangeObject(m_document, m_sheet, line);
    }
    const int c = hasArg(args, 1) ? args[1].toInt() : 1;
    int row = m_block.firstRow + r - 1;
    int column = m_block.firstColumn + c - 1;
    if (!hasArg(args, 1) && m_counting == Counting::Cells && m_block.columns() > 1) {
        // Item(n) counts the cells row by row.
        row = m_block.firstRow + (r - 1) / m_block.columns();
        column = m_block.firstColumn + (r - 1) % m_block.columns();
    }
    if (!m_document->grid().contains(row, column))
        throw excel::AutomationError(QStringLiteral("Index außerhalb des gültigen Bereichs"));
    return rangeObject(m_document, m_sheet, excel::CellArea{row, column, row, column});
}

excel::Variant RangeObject::cells(excel::Args& args) {
    if (hasArg(args, 0))
        return item(args);
    return rangeObject(m_document, m_sheet, m_block);
}

excel::Variant RangeObject::select(excel::Args&) {
    const Reference<css::view::XSelectionSupplier> selection(
        m_document->model()->getCurrentController(), UNO_QUERY_THROW);
    const auto range = m_document->sheet(m_sheet)->getCellRangeByPosition(
        m_block.firstColumn - 1, m_block.firstRow - 1, m_block.lastColumn - 1, m_block.lastRow - 1);
    selection->select(Any(range));
    return excel::Variant();
}

double RangeObject::geometry(const char* property, bool size, bool vertical) {
    const Reference<css::beans::XPropertySet> range(
        m_document->sheet(m_sheet)->getCellRangeByPosition(
            m_block.firstColumn - 1, m_block.firstRow - 1, m_block.lastColumn - 1,
            m_block.lastRow - 1),
        UNO_QUERY_THROW);
    const Any value = range->getPropertyValue(rtl::OUString::createFromAscii(property));
    sal_Int32 hundredthMm = 0;
    if (size) {
        const auto s = propertyAs<css::awt::Size>(value);
        hundredthMm = vertical ? s.Height : s.Width;
    } else {
        const auto p = propertyAs<css::awt::Point>(value);
        hundredthMm = vertical ? p.Y : p.X;
    }
    // Points, rounded to Excel's grid of screen pixels (0.75 point at 96 dpi); LibreOffice's
    // 1/100 mm would otherwise make a cell's top differ from the height of the rows above it.
    return std::round(hundredthMm * 72.0 / 2540.0 / 0.75) * 0.75;
}

excel::Variant RangeObject::top(excel::Args&) {
    return geometry("Position", false, true);
}
excel::Variant RangeObject::left(excel::Args&) {
    return geometry("Position", false, false);
}
excel::Variant RangeObject::width(excel::Args&) {
    return geometry("Size", true, false);
}
excel::Variant RangeObject::height(excel::Args&) {
    return geometry("Size", true, true);
}

} // namespace lo
