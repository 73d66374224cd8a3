#pragma once

#include "WorkbookState.h"

#include <functional>
#include <optional>
#include <QString>

class ProgressDisplay;

// What the workbook commands need of the front end that drives them: the window with its dialogs,
// status button and screen frame, or the command line with its terminal output.
class CommandHost {
public:
    virtual ~CommandHost() = default;

    // The workbook file to open; nullopt when the user cancelled.
    virtual std::optional<QString> chooseWorkbookFile() = 0;
    // A message box titled "Fehler" with one OK button.
    virtual void showError(const QString& text) = 0;

    virtual TWorkbookState workbookState() const = 0;
    virtual void setWorkbookState(TWorkbookState state) = 0;
    virtual void showFileNames(const QString& fileName, const QString& fullFileName) = 0;
    // The sheet-protection password the user typed (may be empty).
    virtual QString pagePassword() const = 0;
    virtual void selectTab(int index) = 0;
    virtual ProgressDisplay& progress() = 0;

    // Runs work that waits long on the engine in one call (loading a workbook). The window keeps
    // painting meanwhile and takes no input; here it just runs. Rethrows what work threw.
    virtual void waitFor(const std::function<void()>& work) { work(); }

    // The red frame on the screen, in screen pixels.
    virtual void drawHighlight(int top, int left, int bottom, int right) = 0;
    virtual void clearHighlight() = 0;
};
