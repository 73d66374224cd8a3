#pragma once

#include "Variant.h"
#include "WorkbookState.h"

#include <QString>

class Protocol;

// What a report and a list's locate action need of the program around them. Reports talk to the
// engine only through the automation layer and never touch widgets; the window and the command
// line each put their own front end behind these calls.
class ReportContext {
public:
    virtual ~ReportContext() = default;

    // The engine's Application object (ExcelApplication); reports start from its ActiveWorkbook.
    virtual excel::Variant application() const = 0;
    // The sheet-protection password the user typed (may be empty).
    virtual QString pagePassword() const = 0;
    // One step of the running progress display; lets pending window events through.
    virtual void progressStep() = 0;
    virtual Protocol& protocol() = 0;

    // For the locate actions (double clicks):
    // True while a connection to the engine is available.
    virtual bool excelInit() const = 0;
    virtual TWorkbookState workbookState() const = 0;
    // Brings the sheet to the front (unprotecting it and opening its outline); False when that
    // failed, which the callee has already reported.
    virtual bool activateSheet(const QString& sheetName) = 0;
    // Frames a sheet area given in whole points on the screen.
    virtual void highlightArea(int top, int left, int width, int height) = 0;
};
