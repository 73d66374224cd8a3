#pragma once

#include "CommandHost.h"
#include "ProgressDisplay.h"

#include <functional>
#include <QStringList>

// A front end without widgets: answers the file dialog as told and records what the commands
// show, the progress display and the screen frame included.
class RecordingHost : public CommandHost, public ProgressDisplay {
public:
    // What the open dialog answers; nullopt is a cancel.
    std::optional<QString> chosenFile;
    // Runs when the dialog is asked, before it answers.
    std::function<void()> onChoose;
    int chooseCalls = 0;

    QStringList errors;
    TWorkbookState state = enNotLoaded;
    QString fileName;
    QString fullFileName;
    QString password;
    QList<int> tabs;
    // "start title|subtitle|maximum", "subtitle text", "done n", "end".
    QStringList progressLog;
    bool running = false;
    // "draw top,left,bottom,right", "clear".
    QStringList highlightLog;

    std::optional<QString> chooseWorkbookFile() override {
        ++chooseCalls;
        if (onChoose)
            onChoose();
        return chosenFile;
    }
    void showError(const QString& text) override { errors << text; }
    TWorkbookState workbookState() const override { return state; }
    void setWorkbookState(TWorkbookState s) override { state = s; }
    void showFileNames(const QString& name, const QString& full) override {
        fileName = name;
        fullFileName = full;
    }
    QString pagePassword() const override { return password; }
    void selectTab(int index) override { tabs << index; }
    ProgressDisplay& progress() override { return *this; }
    void drawHighlight(int top, int left, int bottom, int right) override {
        highlightLog
            << QStringLiteral("draw %1,%2,%3,%4").arg(top).arg(left).arg(bottom).arg(right);
    }
    void clearHighlight() override { highlightLog << QStringLiteral("clear"); }

    void start(const QString& title, const QString& subtitle, int maximum) override {
        running = true;
        progressLog << QStringLiteral("start %1|%2|%3").arg(title, subtitle).arg(maximum);
    }
    bool isRunning() const override { return running; }
    void setSubtitle(const QString& subtitle) override {
        progressLog << QStringLiteral("subtitle ") + subtitle;
    }
    void setDone(int done) override { progressLog << QStringLiteral("done %1").arg(done); }
    void end() override {
        running = false;
        progressLog << QStringLiteral("end");
    }
};
