#pragma once

#include "Uno.h"

#include <com/sun/star/drawing/XDrawPage.hpp>
#include <QHash>
#include <vector>

namespace lo {

// The macros bound to the form controls of one draw page, by control model: the script of the
// first event bound to each model in the page's forms. Read in one pass, so that listing n
// controls does not walk the forms n times.
class ControlScripts {
public:
    explicit ControlScripts(const Reference<css::drawing::XDrawPage>& page);

    // Empty for a model with no script or none of this page; models match by identity, since
    // names may repeat.
    QString scriptOf(const Reference<css::uno::XInterface>& model) const;

private:
    // Held, so that the engine's bridge keeps serving the same identities.
    std::vector<Reference<css::uno::XInterface>> m_models;
    QHash<const void*, QString> m_scripts;
};

} // namespace lo
