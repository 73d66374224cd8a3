#include "DocumentWindow.h"

#include "Document.h"
#include "Session.h"

#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>

namespace lo {

namespace {

void showWindow(Document& document, bool visible) {
    const auto controller = document.model()->getCurrentController();
    const auto frame = controller.is() ? controller->getFrame() : nullptr;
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

void setWindowsVisible(Session& session, bool visible) {
    const auto active = session.activeDocument();
    for (const auto& document : session.documents()) {
        if (document != active)
            showWindow(*document, visible);
    }
    if (active)
        showWindow(*active, visible);
}

void showIfVisible(Session& session, Document& document) {
    if (session.visible)
        showWindow(document, true);
}

} // namespace lo
