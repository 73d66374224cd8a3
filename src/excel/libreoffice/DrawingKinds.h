#pragma once

#include "Uno.h"

#include <com/sun/star/drawing/XShape.hpp>
#include <vector>

namespace lo {

// What Excel would call a shape on a sheet's draw page. Form controls come back from an .xls
// as control shapes, drawing objects mostly as custom shapes, a shown cell comment as a caption
// shape.
enum class DrawingKind {
    Button,
    CheckBox,
    OptionButton,
    GroupBox,
    Label,
    ListBox,
    DropDown,
    Spinner,
    ScrollBar,
    EditBox,
    OtherControl,
    TextBox, // a drawing text box
    Line,
    Rectangle,
    Oval,
    Arc,
    Drawing, // a freeform
    Picture,
    Chart,
    OleObject,
    Group,
    Comment,
    Other,
};

// The sheet collections that list drawing objects of certain kinds.
enum class DrawingCollection {
    Shapes,
    DrawingObjects,
    Buttons,
    CheckBoxes,
    OptionButtons,
    GroupBoxes,
    Labels,
    ListBoxes,
    DropDowns,
    Spinners,
    TextBoxes,
    Lines,
    Rectangles,
    Ovals,
    Arcs,
    Drawings,
    Pictures,
    ChartObjects,
    OleObjects,
    GroupObjects,
};

DrawingKind drawingKind(const Reference<css::drawing::XShape>& shape);
bool isFormControl(DrawingKind kind);
bool collectionLists(DrawingCollection collection, DrawingKind kind);

// The kinds of a sheet's shapes in shape order (draw page order, which is Excel's z-order).
struct SheetDrawings {
    std::vector<DrawingKind> kinds;
    // Positions (0-based, draw page order) of the members of a collection. A chart sheet's own
    // chart is no member of any: Excel draws it as the sheet, not as a shape on it.
    std::vector<int> members(DrawingCollection collection, bool chartSheet) const;
};

} // namespace lo
