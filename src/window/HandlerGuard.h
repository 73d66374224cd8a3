#pragma once

#include <functional>

class QWidget;

// Runs an event handler. An exception must not cross Qt's event loop: one that escapes the
// handler is shown with its message in an error box, and the program goes on.
void runGuarded(QWidget* parent, const std::function<void()>& handler);
