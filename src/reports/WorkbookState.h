#pragma once

#include <QtGlobal>

// The state of the workbook the program works on. It has no variable of its own: it lives in the
// tool tip of the status button, which shows a lamp to match.
enum TWorkbookState : quint8 {
    enNotLoaded = 0, // "RED"
    enLoaded = 1,    // "YELLOW": loaded, engine hidden
    enShown = 2,     // "GREEN": shown, engine visible
};
