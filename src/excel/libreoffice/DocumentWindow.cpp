#include "DocumentWindow.h"

#include "Document.h"
#include "OpenWorkbooks.h"

#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>

namespace lo {

namespace {

Reference<css::frame::XFrame> frameOf(Document& document) {
    const auto controller = document.model()->getCurrentController();
    return controller.is() ? controller->getFrame() : nullptr;
}

void showWindow(Document& document, bool visible) {
    const auto frame = frameOf(document);
    const auto window = frame.is() ? frame->getContainerWindow() : nullptr;
    if (!window.is())
        return;
    window->setVisible(visible);
    if (!visible)
        return;
    if (const Reference<css::awt::XTopWindow> top(window, UNO_QUERY); top.is())
        top->toFront();
    frame->activate();
}

} // namespace

void setWindowsVisible(const OpenWorkbooks& workbooks, bool visible) {
    const auto active = workbooks.active();
    for (const auto& document : workbooks.documents()) {
        if (document != active)
            showWindow(*document, visible);
    }
    if (active)
        showWindow(*active, visible);
}

void showIfVisible(const OpenWorkbooks& workbooks, Document& document) {
    if (workbooks.visible)
        showWindow(document, true);
}

void bringToFrontIfShown(Document& document) {
    const auto frame = frameOf(document);
    if (const Reference<css::awt::XWindow2> window(
            frame.is() ? frame->getContainerWindow() : nullptr, UNO_QUERY);
        window.is() && window->isVisible())
        showWindow(document, true);
}

} // namespace lo
