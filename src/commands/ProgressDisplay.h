#pragma once

#include <QString>

// What a long run needs of a progress display. The window shows the progress dialog; the command
// line puts its own display behind the same calls.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;

    virtual void start(const QString& title, const QString& subtitle, int maximum) = 0;
    virtual bool isRunning() const = 0;
    // Both only while running.
    virtual void setSubtitle(const QString& subtitle) = 0;
    virtual void setDone(int done) = 0;
    virtual void end() = 0;
};
