#include "Adapter.h"

namespace lo {

void throwUnsupported(const QString& member) {
    throw excel::AutomationError(
        QStringLiteral("Objekt unterstützt diese Eigenschaft oder Methode nicht: %1").arg(member));
}

bool hasArg(const excel::Args& args, size_t index) {
    return index < args.size() && !args[index].isMissing() && !args[index].isEmpty();
}

const excel::Variant& requiredArg(const excel::Args& args, size_t index) {
    if (index >= args.size() || args[index].isMissing())
        throw excel::AutomationError(QStringLiteral("Argument ist nicht optional"));
    return args[index];
}

int collectionIndex(const excel::Variant& index, int count) {
    const int i = index.toInt();
    if (i < 1 || i > count)
        throw excel::AutomationError(QStringLiteral("Index außerhalb des gültigen Bereichs"));
    return i;
}

excel::Variant object(excel::DispatchPtr dispatch) {
    return excel::Variant(std::move(dispatch));
}

} // namespace lo
