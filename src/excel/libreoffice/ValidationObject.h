#pragma once

#include "Adapter.h"
#include "SheetCells.h"

namespace lo {

class Document;

// Range.Validation of one cell. Every range has one; reading its Type raises when the cell
// validates nothing, as in Excel.
class ValidationObject : public Adapter<ValidationObject> {
public:
    ValidationObject(std::shared_ptr<Document> document, int sheet, int row, int column)
        : m_document(std::move(document)), m_sheet(sheet), m_row(row), m_column(column) {}
    Session& session() const;

    excel::Variant type(excel::Args&);
    excel::Variant formula1(excel::Args&);
    excel::Variant formula2(excel::Args&);

    static constexpr Member kMembers[] = {
        {"Type", &ValidationObject::type},
        {"Formula1", &ValidationObject::formula1},
        {"Formula2", &ValidationObject::formula2},
    };

private:
    ValidationData data();

    std::shared_ptr<Document> m_document;
    int m_sheet;
    int m_row;
    int m_column;
};

excel::Variant validationObject(std::shared_ptr<Document> document, int sheet, int row, int column);

} // namespace lo
