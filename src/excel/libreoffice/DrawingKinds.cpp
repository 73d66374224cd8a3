#include "DrawingKinds.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/drawing/CircleKind.hpp>
#include <com/sun/star/drawing/XControlShape.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>

namespace lo {

namespace {

const rtl::OUString kChartClassId = "12DCAE26-281F-416F-a234-c3086127382e";

DrawingKind controlKind(const Reference<css::drawing::XShape>& shape) {
    const auto model = Reference<css::drawing::XControlShape>(shape, UNO_QUERY_THROW)->getControl();
    const Reference<css::lang::XServiceInfo> info(model, UNO_QUERY);
    if (!info.is())
        return DrawingKind::OtherControl;
    const auto services = info->getSupportedServiceNames();
    const auto has = [&](const char* name) {
        const rtl::OUString wanted = rtl::OUString::createFromAscii(name);
        for (const auto& service : services) {
            if (service == wanted)
                return true;
        }
        return false;
    };
    if (has("com.sun.star.form.component.CommandButton"))
        return DrawingKind::Button;
    if (has("com.sun.star.form.component.CheckBox"))
        return DrawingKind::CheckBox;
    if (has("com.sun.star.form.component.RadioButton"))
        return DrawingKind::OptionButton;
    if (has("com.sun.star.form.component.GroupBox"))
        return DrawingKind::GroupBox;
    if (has("com.sun.star.form.component.FixedText"))
        return DrawingKind::Label;
    if (has("com.sun.star.form.component.SpinButton"))
        return DrawingKind::Spinner;
    if (has("com.sun.star.form.component.ScrollBar"))
        return DrawingKind::ScrollBar;
    if (has("com.sun.star.form.component.ComboBox"))
        return DrawingKind::DropDown;
    if (has("com.sun.star.form.component.ListBox")) {
        // Excel's drop-down is LibreOffice's list box that drops down.
        const Reference<css::beans::XPropertySet> properties(model, UNO_QUERY_THROW);
        return propertyAs<bool>(properties->getPropertyValue("Dropdown")) ? DrawingKind::DropDown
                                                                          : DrawingKind::ListBox;
    }
    if (has("com.sun.star.form.component.TextField"))
        return DrawingKind::EditBox;
    return DrawingKind::OtherControl;
}

DrawingKind customShapeKind(const Reference<css::drawing::XShape>& shape) {
    const Reference<css::beans::XPropertySet> properties(shape, UNO_QUERY_THROW);
    const auto geometry = propertyAs<Sequence<css::beans::PropertyValue>>(
        properties->getPropertyValue("CustomShapeGeometry"));
    rtl::OUString type;
    for (const auto& property : geometry) {
        if (property.Name == "Type")
            property.Value >>= type;
    }
    // LibreOffice's own names, and the "mso-spt<n>" names of Excel's shape types it keeps.
    if (type == "rectangle" || type == "mso-spt1")
        return DrawingKind::Rectangle;
    if (type == "ellipse" || type == "mso-spt3")
        return DrawingKind::Oval;
    if (type == "arc" || type == "mso-spt19")
        return DrawingKind::Arc;
    if (type == "mso-spt20")
        return DrawingKind::Line;
    if (type == "mso-spt202")
        return DrawingKind::TextBox;
    if (type == "non-primitive" || type == "ooxml-non-primitive")
        return DrawingKind::Drawing;
    return DrawingKind::Other;
}

// The shape's own service, such as "RectangleShape" of "com.sun.star.drawing.RectangleShape".
rtl::OUString shapeService(const Reference<css::drawing::XShape>& shape) {
    const rtl::OUString prefix = "com.sun.star.drawing.";
    const auto services =
        Reference<css::lang::XServiceInfo>(shape, UNO_QUERY_THROW)->getSupportedServiceNames();
    for (const auto& service : services) {
        if (service.startsWith(prefix) && service.endsWith("Shape") && service != prefix + "Shape")
            return service.copy(prefix.getLength());
    }
    return rtl::OUString();
}

} // namespace

DrawingKind drawingKind(const Reference<css::drawing::XShape>& shape) {
    const rtl::OUString name = shapeService(shape);
    if (name == "ControlShape")
        return controlKind(shape);
    if (name == "CustomShape")
        return customShapeKind(shape);
    if (name == "CaptionShape")
        return DrawingKind::Comment;
    if (name == "OLE2Shape") {
        const Reference<css::beans::XPropertySet> properties(shape, UNO_QUERY_THROW);
        const auto classId = propertyAs<rtl::OUString>(properties->getPropertyValue("CLSID"));
        return classId.equalsIgnoreAsciiCase(kChartClassId) ? DrawingKind::Chart
                                                            : DrawingKind::OleObject;
    }
    if (name == "GraphicObjectShape")
        return DrawingKind::Picture;
    if (name == "GroupShape")
        return DrawingKind::Group;
    if (name == "LineShape")
        return DrawingKind::Line;
    if (name == "RectangleShape")
        return DrawingKind::Rectangle;
    if (name == "TextShape")
        return DrawingKind::TextBox;
    if (name == "EllipseShape") {
        const Reference<css::beans::XPropertySet> properties(shape, UNO_QUERY_THROW);
        const auto kind =
            propertyAs<css::drawing::CircleKind>(properties->getPropertyValue("CircleKind"));
        return kind == css::drawing::CircleKind_FULL ? DrawingKind::Oval : DrawingKind::Arc;
    }
    if (name.startsWith("Poly") || name.endsWith("BezierShape") || name.endsWith("FreeHandShape"))
        return DrawingKind::Drawing;
    return DrawingKind::Other;
}

bool isFormControl(DrawingKind kind) {
    switch (kind) {
    case DrawingKind::Button:
    case DrawingKind::CheckBox:
    case DrawingKind::OptionButton:
    case DrawingKind::GroupBox:
    case DrawingKind::Label:
    case DrawingKind::ListBox:
    case DrawingKind::DropDown:
    case DrawingKind::Spinner:
    case DrawingKind::ScrollBar:
    case DrawingKind::EditBox:
    case DrawingKind::OtherControl:
        return true;
    default:
        return false;
    }
}

bool collectionLists(DrawingCollection collection, DrawingKind kind) {
    using C = DrawingCollection;
    using K = DrawingKind;
    switch (collection) {
    case C::Shapes:
    case C::DrawingObjects:
        // A comment's drawing object exists in LibreOffice only while the comment is shown:
        // comments are counted as such, never as shapes.
        return kind != K::Comment;
    case C::Buttons:
        return kind == K::Button;
    case C::CheckBoxes:
        return kind == K::CheckBox;
    case C::OptionButtons:
        return kind == K::OptionButton;
    case C::GroupBoxes:
        return kind == K::GroupBox;
    case C::Labels:
        return kind == K::Label;
    case C::ListBoxes:
        return kind == K::ListBox;
    case C::DropDowns:
        return kind == K::DropDown;
    case C::Spinners:
        return kind == K::Spinner;
    case C::TextBoxes:
        return kind == K::TextBox;
    case C::Lines:
        return kind == K::Line;
    case C::Rectangles:
        return kind == K::Rectangle;
    case C::Ovals:
        return kind == K::Oval;
    case C::Arcs:
        return kind == K::Arc;
    case C::Drawings:
        return kind == K::Drawing;
    case C::Pictures:
        return kind == K::Picture;
    case C::ChartObjects:
        return kind == K::Chart;
    case C::OleObjects:
        return kind == K::OleObject;
    case C::GroupObjects:
        return kind == K::Group;
    }
    return false;
}

std::vector<int> SheetDrawings::members(DrawingCollection collection, bool chartSheet) const {
    std::vector<int> result;
    bool ownChartSeen = !chartSheet;
    for (int i = 0; i < static_cast<int>(kinds.size()); ++i) {
        if (!ownChartSeen && kinds[i] == DrawingKind::Chart) {
            ownChartSeen = true;
            continue;
        }
        if (collectionLists(collection, kinds[i]))
            result.push_back(i);
    }
    return result;
}

} // namespace lo
