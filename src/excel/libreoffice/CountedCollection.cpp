#include "CountedCollection.h"

namespace lo {

excel::Variant CountedCollection::item(excel::Args& args) {
    collectionIndex(requiredArg(args, 0), m_count);
    throw excel::AutomationError(
        QStringLiteral("Dieses Element wird von LibreOffice nicht bereitgestellt."));
}

excel::Variant countedCollection(std::shared_ptr<Session> session, int count) {
    return object(std::make_shared<CountedCollection>(std::move(session), count));
}

} // namespace lo
