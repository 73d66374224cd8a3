#pragma once

#include "Adapter.h"

namespace lo {

class Document;

// Application.ActiveWindow: the window of the active workbook.
class WindowObject : public Adapter<WindowObject> {
public:
    explicit WindowObject(std::shared_ptr<Document> document) : m_document(std::move(document)) {}
    Session& session() const;

    excel::Variant activePane(excel::Args&);
    excel::Variant pixelsX(excel::Args& args);
    excel::Variant pixelsY(excel::Args& args);
    excel::Variant visibleRange(excel::Args&);

    static constexpr Member kMembers[] = {
        {"ActivePane", &WindowObject::activePane},
        {"PointsToScreenPixelsX", &WindowObject::pixelsX},
        {"PointsToScreenPixelsY", &WindowObject::pixelsY},
        {"VisibleRange", &WindowObject::visibleRange},
    };

private:
    std::shared_ptr<Document> m_document;
};

// Window.ActivePane. LibreOffice's split and frozen panes are one view: the pane answers for
// every part of the active sheet that the window shows.
class PaneObject : public Adapter<PaneObject> {
public:
    explicit PaneObject(std::shared_ptr<Document> document) : m_document(std::move(document)) {}
    Session& session() const;

    excel::Variant pixelsX(excel::Args& args);
    excel::Variant pixelsY(excel::Args& args);
    excel::Variant visibleRange(excel::Args&);

    static constexpr Member kMembers[] = {
        {"PointsToScreenPixelsX", &PaneObject::pixelsX},
        {"PointsToScreenPixelsY", &PaneObject::pixelsY},
        {"VisibleRange", &PaneObject::visibleRange},
    };

private:
    std::shared_ptr<Document> m_document;
};

// The window of the document; Nothing without one.
excel::Variant windowObject(std::shared_ptr<Document> document);

} // namespace lo
