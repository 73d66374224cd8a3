#pragma once

#include "A1Text.h"
#include "Adapter.h"

namespace lo {

class Document;

// Range: a light handle (document, sheet, block). Cell contents come from the sheet's cell
// source, so walking many cells costs no remote calls once the sheet has been read.
class RangeObject : public Adapter<RangeObject> {
public:
    enum class Counting { Cells, Rows, Columns };

    RangeObject(std::shared_ptr<Document> document, int sheet, excel::CellArea block,
                Counting counting = Counting::Cells)
        : m_document(std::move(document)), m_sheet(sheet), m_block(block), m_counting(counting) {}
    Session& session() const;

    excel::Variant row(excel::Args&) { return m_block.firstRow; }
    excel::Variant column(excel::Args&) { return m_block.firstColumn; }
    excel::Variant rows(excel::Args&);
    excel::Variant columns(excel::Args&);
    excel::Variant count(excel::Args&);
    excel::Variant address(excel::Args&);
    excel::Variant formula(excel::Args&);
    excel::Variant value(excel::Args&);
    excel::Variant text(excel::Args&);
    excel::Variant numberFormat(excel::Args&);
    excel::Variant validation(excel::Args&);
    excel::Variant worksheet(excel::Args&);
    excel::Variant item(excel::Args& args);
    excel::Variant cells(excel::Args& args);
    excel::Variant select(excel::Args&);
    excel::Variant top(excel::Args&);
    excel::Variant left(excel::Args&);
    excel::Variant width(excel::Args&);
    excel::Variant height(excel::Args&);

    // Hot members first: the reports call them once per cell.
    static constexpr Member kMembers[] = {
        {"Formula", &RangeObject::formula},
        {"Item", &RangeObject::item},
        {"Address", &RangeObject::address},
        {"Value", &RangeObject::value},
        {"Text", &RangeObject::text},
        {"Validation", &RangeObject::validation},
        {"NumberFormat", &RangeObject::numberFormat},
        {"Row", &RangeObject::row},
        {"Column", &RangeObject::column},
        {"Rows", &RangeObject::rows},
        {"Columns", &RangeObject::columns},
        {"Count", &RangeObject::count},
        {"Cells", &RangeObject::cells},
        {"Worksheet", &RangeObject::worksheet},
        {"Parent", &RangeObject::worksheet},
        {"Select", &RangeObject::select},
        {"Top", &RangeObject::top},
        {"Left", &RangeObject::left},
        {"Width", &RangeObject::width},
        {"Height", &RangeObject::height},
    };

private:
    // Formula and Value of a block are arrays, as in Excel.
    template <typename PerCell> excel::Variant perCell(PerCell&& read);
    // Text and NumberFormat of a block: the common answer, else Null.
    template <typename PerCell> excel::Variant common(PerCell&& read);
    double geometry(const char* property, bool size, bool vertical);

    std::shared_ptr<Document> m_document;
    int m_sheet;
    excel::CellArea m_block;
    Counting m_counting;
};

excel::Variant rangeObject(std::shared_ptr<Document> document, int sheet,
                           const excel::CellArea& block);

} // namespace lo
