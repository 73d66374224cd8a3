#pragma once

#include "CommandHost.h"
#include "ProgressDisplay.h"

#include <QStringList>

// The workbook commands' front end on the command line: no dialogs, no window, no frame. The file
// to open is given, never asked; messages are kept for the caller to print.
class CommandLineHost : public CommandHost {
public:
    explicit CommandLineHost(ProgressDisplay& progress) : m_progress(progress) {}

    // What the commands would have shown in a message box, in order.
    const QStringList& errors() const { return m_errors; }

    std::optional<QString> chooseWorkbookFile() override { return std::nullopt; }
    void showError(const QString& text) override { m_errors << text; }
    TWorkbookState workbookState() const override { return m_state; }
    void setWorkbookState(TWorkbookState state) override { m_state = state; }
    void showFileNames(const QString&, const QString&) override {}
    QString pagePassword() const override { return {}; }
    void selectTab(int) override {}
    ProgressDisplay& progress() override { return m_progress; }
    void drawHighlight(int, int, int, int) override {}
    void clearHighlight() override {}

private:
    ProgressDisplay& m_progress;
    TWorkbookState m_state = enNotLoaded;
    QStringList m_errors;
};
