#pragma once

#include "Variant.h"

class ReportContext;

// The general report: for every sheet its used range, whether it had to be made visible and the
// number of its drawing objects, controls and other collections; then the workbook's collection
// counts. Written into the protocol. A hidden sheet is switched visible and stays so.
void getAllgInfos(ReportContext& context);

// The count of owner's collection member, or 0 when the owner lacks it, answers Empty, Nothing
// or Null for it, or any read fails.
int countOf(const excel::Variant& owner, const QString& member);
