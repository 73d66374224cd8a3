#pragma once

#include "Variant.h"

// The benchmark's workbook served straight from its layout, with no state, log or fail rules:
// the Application of an engine that costs next to nothing, so that what a walk over it costs is
// the report's and the list's own. Serves only what the formulas report reads. With
// everyCellAFormula, all 1,000,000 cells hold formulas.
excel::Variant flatApplication(bool everyCellAFormula = false);
