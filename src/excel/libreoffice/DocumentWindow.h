#pragma once

namespace lo {

class Document;
class Session;

// The engine's document windows in visible mode. Without a display (a headless engine) there
// are none, and these do nothing.

// Application.Visible: shows or hides every document's window; the active one ends on top.
void setWindowsVisible(Session& session, bool visible);
// A document opened or activated while the engine is visible: its window shown, on top.
void showIfVisible(Session& session, Document& document);

} // namespace lo
