#pragma once

#include "A1Text.h"

#include <optional>
#include <QString>
#include <QStringView>

namespace memengine {

// A sheet-qualified reference as a name or a validation holds it: "=Tabelle1!$B$2",
// "='Meine Daten'!$B$2:$D$5". Nothing for constants, formulas and broken references.
struct SheetReference {
    QString sheet;
    excel::CellArea area;
};
std::optional<SheetReference> parseSheetReference(QStringView formula, const excel::Grid& grid);

} // namespace memengine
