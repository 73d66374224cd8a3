#pragma once

#include "ReportContext.h"
#include "WorkbookState.h"

#include <QString>

// What a list's locate action (its double click) needs beyond what a report reads: whether an
// engine is there, the workbook's state, and the front end's sheet and frame.
class LocateContext : public ReportContext {
public:
    // True while a connection to the engine is available.
    virtual bool excelInit() const = 0;
    virtual TWorkbookState workbookState() const = 0;
    // Brings the sheet to the front (unprotecting it and opening its outline); False when that
    // failed, which the callee has already reported.
    virtual bool activateSheet(const QString& sheetName) = 0;
    // Frames a sheet area given in whole points on the screen.
    virtual void highlightArea(int top, int left, int width, int height) = 0;
};
