#pragma once

#include "WorkbookState.h"

class QAbstractButton;
class QLabel;

// Stores the three lamp pictures whose pixmaps the status button shows. Until this has run,
// writes are ignored and reads answer enNotLoaded.
void InitStatusLamps(QLabel* red, QLabel* yellow, QLabel* green);
// Sets the button's icon to the state's lamp and its tool tip to the state's text; a value
// outside 0..2 changes nothing.
void SetWorkbookState(QAbstractButton* button, TWorkbookState state);
// Reads the state back from the tool tip, exactly and case-sensitively; any other text gives 0.
TWorkbookState GetWorkbookState(const QAbstractButton* button);
