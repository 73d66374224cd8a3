#pragma once

#include "Variant.h"

#include <QString>

class Protocol;

// What a report needs of the program around it. Reports talk to the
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

};
