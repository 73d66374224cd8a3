#include "ReportLists.h"

#include "ChartsList.h"
#include "ControlsList.h"
#include "FormelnList.h"
#include "NamenList.h"
#include "ShapesList.h"
#include "ValidationenList.h"
#include "VBAList.h"

ReportLists::ReportLists()
    : namen(namenColumns()), vbaNamen(vbaColumns()), controls(controlsColumns()),
      shapes(shapesColumns()), charts(chartsColumns()), formeln(formelnColumns()),
      validationen(validationenColumns()) {}

void ReportLists::clear() {
    namen.clear();
    vbaNamen.clear();
    controls.clear();
    shapes.clear();
    charts.clear();
    formeln.clear();
    validationen.clear();
}
