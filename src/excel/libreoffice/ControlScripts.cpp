#include "ControlScripts.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/form/XFormsSupplier.hpp>
#include <com/sun/star/script/XEventAttacherManager.hpp>

namespace lo {

ControlScripts::ControlScripts(const Reference<css::drawing::XDrawPage>& page) {
    const auto forms = Reference<css::form::XFormsSupplier>(page, UNO_QUERY_THROW)->getForms();
    const Reference<css::container::XIndexAccess> formList(forms, UNO_QUERY_THROW);
    for (sal_Int32 f = 0; f < formList->getCount(); ++f) {
        const Reference<css::container::XIndexAccess> form(formList->getByIndex(f), UNO_QUERY);
        const Reference<css::script::XEventAttacherManager> events(form, UNO_QUERY);
        if (!form.is() || !events.is())
            continue;
        for (sal_Int32 i = 0; i < form->getCount(); ++i) {
            const Reference<css::uno::XInterface> model(form->getByIndex(i), UNO_QUERY);
            if (!model.is() || m_scripts.contains(model.get()))
                continue;
            QString script;
            for (const auto& event : events->getScriptEvents(i)) {
                if (!event.ScriptCode.isEmpty()) {
                    script = toQString(event.ScriptCode);
                    break;
                }
            }
            m_models.push_back(model);
            m_scripts.insert(model.get(), script);
        }
    }
}

QString ControlScripts::scriptOf(const Reference<css::uno::XInterface>& model) const {
    return m_scripts.value(model.get());
}

} // namespace lo
