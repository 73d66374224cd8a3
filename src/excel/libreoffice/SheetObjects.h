#pragma once

#include "Adapter.h"
#include "ShapeObjects.h"

namespace lo {

class Document;

// What every kind of sheet answers: Name, CodeName, Visible, Activate, Unprotect, Parent.
class SheetBase {
public:
    SheetBase(std::shared_ptr<Document> document, int index)
        : m_document(std::move(document)), m_index(index) {}
    Session& session() const;

    excel::Variant name(excel::Args&);
    excel::Variant codeName(excel::Args&);
    excel::Variant visible(excel::Args&);
    void setVisible(const excel::Args&, const excel::Variant& value);
    excel::Variant activate(excel::Args&);
    excel::Variant unprotect(excel::Args& args);
    excel::Variant parent(excel::Args&);
    excel::Variant index(excel::Args&);
    // Shapes, Buttons, Pictures, ...: the sheet's drawing objects that the collection lists.
    template <DrawingCollection C> excel::Variant drawings(excel::Args& args) {
        return drawingCollection(m_document, m_index, C, args);
    }

protected:
    std::shared_ptr<Document> m_document;
    int m_index; // 0-based position in the document
};

// Worksheet (also a dialog or macro sheet, which LibreOffice loads as a spreadsheet).
class WorksheetObject : public Adapter<WorksheetObject>, public SheetBase {
public:
    using SheetBase::session;
    using SheetBase::SheetBase;

    excel::Variant usedRange(excel::Args&);
    excel::Variant range(excel::Args& args);
    excel::Variant cells(excel::Args& args);
    // The sheet's rows and columns, as many as the workbook's grid has.
    excel::Variant rows(excel::Args&);
    excel::Variant columns(excel::Args&);
    excel::Variant outline(excel::Args&);
    excel::Variant comments(excel::Args&);
    excel::Variant hyperlinks(excel::Args&);
    excel::Variant none(excel::Args&); // collections LibreOffice has no such thing for

    static constexpr Member kMembers[] = {
        {"Cells", &WorksheetObject::cells},
        {"Name", &WorksheetObject::name},
        {"UsedRange", &WorksheetObject::usedRange},
        {"Range", &WorksheetObject::range},
        {"Rows", &WorksheetObject::rows},
        {"Columns", &WorksheetObject::columns},
        {"Visible", &WorksheetObject::visible, &WorksheetObject::setVisible},
        {"CodeName", &WorksheetObject::codeName},
        {"Activate", &WorksheetObject::activate},
        {"Unprotect", &WorksheetObject::unprotect},
        {"Outline", &WorksheetObject::outline},
        {"Parent", &WorksheetObject::parent},
        {"Index", &WorksheetObject::index},
        {"Comments", &WorksheetObject::comments},
        {"Hyperlinks", &WorksheetObject::hyperlinks},
        {"Shapes", &WorksheetObject::drawings<DrawingCollection::Shapes>},
        {"Buttons", &WorksheetObject::drawings<DrawingCollection::Buttons>},
        {"CheckBoxes", &WorksheetObject::drawings<DrawingCollection::CheckBoxes>},
        {"DropDowns", &WorksheetObject::drawings<DrawingCollection::DropDowns>},
        {"ListBoxes", &WorksheetObject::drawings<DrawingCollection::ListBoxes>},
        {"Spinners", &WorksheetObject::drawings<DrawingCollection::Spinners>},
        {"Labels", &WorksheetObject::drawings<DrawingCollection::Labels>},
        {"TextBoxes", &WorksheetObject::drawings<DrawingCollection::TextBoxes>},
        {"OptionButtons", &WorksheetObject::drawings<DrawingCollection::OptionButtons>},
        {"GroupBoxes", &WorksheetObject::drawings<DrawingCollection::GroupBoxes>},
        {"GroupObjects", &WorksheetObject::drawings<DrawingCollection::GroupObjects>},
        {"Pictures", &WorksheetObject::drawings<DrawingCollection::Pictures>},
        {"Arcs", &WorksheetObject::drawings<DrawingCollection::Arcs>},
        {"Lines", &WorksheetObject::drawings<DrawingCollection::Lines>},
        {"Rectangles", &WorksheetObject::drawings<DrawingCollection::Rectangles>},
        {"Ovals", &WorksheetObject::drawings<DrawingCollection::Ovals>},
        {"Drawings", &WorksheetObject::drawings<DrawingCollection::Drawings>},
        {"DrawingObjects", &WorksheetObject::drawings<DrawingCollection::DrawingObjects>},
        {"ChartObjects", &WorksheetObject::drawings<DrawingCollection::ChartObjects>},
        {"OLEObjects", &WorksheetObject::drawings<DrawingCollection::OleObjects>},
        {"Scripts", &WorksheetObject::none},
        {"SmartTags", &WorksheetObject::none},
        {"CustomProperties", &WorksheetObject::none},
        {"QueryTables", &WorksheetObject::none},
    };
};

// Worksheet.Outline.
class OutlineObject : public Adapter<OutlineObject> {
public:
    OutlineObject(std::shared_ptr<Document> document, int index)
        : m_document(std::move(document)), m_index(index) {}
    Session& session() const;

    excel::Variant showLevels(excel::Args& args);

    static constexpr Member kMembers[] = {
        {"ShowLevels", &OutlineObject::showLevels},
    };

private:
    std::shared_ptr<Document> m_document;
    int m_index;
};

} // namespace lo
