#include "WindowObjects.h"

#include "Document.h"
#include "ScreenGeometry.h"

namespace lo {

excel::Variant windowObject(std::shared_ptr<Document> document) {
    if (!document)
        return excel::Variant(excel::DispatchPtr());
    return object(std::make_shared<WindowObject>(std::move(document)));
}

Session& WindowObject::session() const {
    return m_document->session();
}

excel::Variant WindowObject::activePane(excel::Args&) {
    return object(std::make_shared<PaneObject>(m_document));
}

excel::Variant WindowObject::pixelsX(excel::Args& args) {
    return ScreenGeometry(*m_document).x(requiredArg(args, 0).toDouble());
}

excel::Variant WindowObject::pixelsY(excel::Args& args) {
    return ScreenGeometry(*m_document).y(requiredArg(args, 0).toDouble());
}

Session& PaneObject::session() const {
    return m_document->session();
}

excel::Variant PaneObject::pixelsX(excel::Args& args) {
    return ScreenGeometry(*m_document).x(requiredArg(args, 0).toDouble());
}

excel::Variant PaneObject::pixelsY(excel::Args& args) {
    return ScreenGeometry(*m_document).y(requiredArg(args, 0).toDouble());
}

} // namespace lo
