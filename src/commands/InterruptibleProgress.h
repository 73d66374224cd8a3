#pragma once

#include "AutomationError.h"
#include "InterruptSignals.h"
#include "ProgressDisplay.h"

// Passes progress on and ends the running command once InterruptSignals noted a signal: a walk
// over cells already read does not wait for the engine, so the engine's end alone would not stop
// it. Raised as EngineLostError, which no guarded report step swallows.
class InterruptibleProgress final : public ProgressDisplay {
public:
    explicit InterruptibleProgress(ProgressDisplay& display) : m_display(display) {}

    void start(const QString& title, const QString& subtitle, int maximum) override {
        check();
        m_display.start(title, subtitle, maximum);
    }
    bool isRunning() const override { return m_display.isRunning(); }
    void setSubtitle(const QString& subtitle) override {
        check();
        m_display.setSubtitle(subtitle);
    }
    void setDone(int done) override {
        check();
        m_display.setDone(done);
    }
    void end() override { m_display.end(); }

private:
    static void check() {
        if (InterruptSignals::received())
            throw excel::EngineLostError(QStringLiteral("Abgebrochen durch ein Signal."));
    }

    ProgressDisplay& m_display;
};
