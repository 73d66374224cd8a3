#include "ValidationObject.h"

#include "Document.h"

namespace lo {

excel::Variant validationObject(std::shared_ptr<Document> document, int sheet, int row,
                                int column) {
    return object(std::make_shared<ValidationObject>(std::move(document), sheet, row, column));
}

Session& ValidationObject::session() const {
    return m_document->session();
}

ValidationData ValidationObject::data() {
    const auto validation = m_document->cells(m_sheet).validation(m_row, m_column);
    if (!validation)
        throw excel::AutomationError(QStringLiteral("Anwendungs- oder objektdefinierter Fehler: "
                                                    "die Zelle hat keine Gültigkeitsprüfung"));
    return *validation;
}

excel::Variant ValidationObject::type(excel::Args&) {
    return data().type;
}
excel::Variant ValidationObject::formula1(excel::Args&) {
    return data().formula1;
}
excel::Variant ValidationObject::formula2(excel::Args&) {
    return data().formula2;
}

} // namespace lo
