#pragma once

namespace lo {

class Document;
class OpenWorkbooks;

// The engine's document windows in visible mode. Without a display (a headless engine) there
// are none, and these do nothing.

// Application.Visible: shows or hides every document's window; the active one ends on top.
void setWindowsVisible(const OpenWorkbooks& workbooks, bool visible);
// A document opened or activated while the engine is visible: its window shown, on top.
void showIfVisible(const OpenWorkbooks& workbooks, Document& document);
// Activate of a workbook or sheet: its window on top when it is shown at all.
void bringToFrontIfShown(Document& document);

} // namespace lo
