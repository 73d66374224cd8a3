#pragma once

#include "Adapter.h"
#include "DrawingKinds.h"

namespace lo {

class Document;

// Shapes, Buttons, CheckBoxes, ..., Pictures of a sheet: the shapes of its draw page that the
// collection lists, in shape order.
class ShapesObject : public Adapter<ShapesObject> {
public:
    ShapesObject(std::shared_ptr<Document> document, int sheet, DrawingCollection collection)
        : m_document(std::move(document)), m_sheet(sheet), m_collection(collection) {}
    Session& session() const;

    excel::Variant count(excel::Args&);
    excel::Variant item(excel::Args& args);

    static constexpr Member kMembers[] = {
        {"Count", &ShapesObject::count},
        {"Item", &ShapesObject::item},
    };

private:
    std::vector<int> members() const;

    std::shared_ptr<Document> m_document;
    int m_sheet;
    DrawingCollection m_collection;
};

// A shape or form control: the shape at a draw page position of a sheet.
class ShapeObject : public Adapter<ShapeObject> {
public:
    ShapeObject(std::shared_ptr<Document> document, int sheet, int position)
        : m_document(std::move(document)), m_sheet(sheet), m_position(position) {}
    Session& session() const;

    excel::Variant name(excel::Args&);
    excel::Variant left(excel::Args&);
    excel::Variant top(excel::Args&);
    excel::Variant width(excel::Args&);
    excel::Variant height(excel::Args&);
    excel::Variant select(excel::Args&);
    excel::Variant caption(excel::Args&);
    excel::Variant onAction(excel::Args&);
    excel::Variant bottomRightCell(excel::Args&);
    excel::Variant topLeftCell(excel::Args&);

    static constexpr Member kMembers[] = {
        {"Name", &ShapeObject::name},
        {"Left", &ShapeObject::left},
        {"Top", &ShapeObject::top},
        {"Width", &ShapeObject::width},
        {"Height", &ShapeObject::height},
        {"Select", &ShapeObject::select},
        {"Caption", &ShapeObject::caption},
        {"OnAction", &ShapeObject::onAction},
        {"BottomRightCell", &ShapeObject::bottomRightCell},
        {"TopLeftCell", &ShapeObject::topLeftCell},
    };

private:
    Reference<css::drawing::XShape> shape() const;
    DrawingKind kind() const;
    excel::Variant cellUnder(bool bottomRight);

    std::shared_ptr<Document> m_document;
    int m_sheet;
    int m_position; // 0-based draw page position
};

// The sheet's collection; with an argument, its item (Shapes(1) is Shapes.Item(1)).
excel::Variant drawingCollection(std::shared_ptr<Document> document, int sheet,
                                 DrawingCollection collection, excel::Args& args);

} // namespace lo
