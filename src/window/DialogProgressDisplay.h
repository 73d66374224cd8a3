/*
 * Declares a final ProgressDisplay that overrides start, isRunning, setSubtitle, setDone and end,
 * each with its own implementation.
 */
#pragma once

#include "ProgressDisplay.h"

// The progress dialog behind the display calls.
class DialogProgressDisplay final : public ProgressDisplay {
public:
    void start(const QString& title, const QString& subtitle, int maximum) override;
    bool isRunning() const override;
    void setSubtitle(const QString& subtitle) override;
    void setDone(int done) override;
    void end() override;
};
