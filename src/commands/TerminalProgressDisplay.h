#pragma once

#include "ProgressDisplay.h"

#include <QByteArray>

class QIODevice;

// The command line's progress display: one line on a terminal, rewritten in place and only when
// its text changes, so that a walk over a million cells writes a hundred updates, not a million.
// Without an output device it only keeps its state.
class TerminalProgressDisplay final : public ProgressDisplay {
public:
    explicit TerminalProgressDisplay(QIODevice* output = nullptr);

    // Stands before the title, e.g. which file of how many.
    void setPrefix(const QString& prefix);

    void start(const QString& title, const QString& subtitle, int maximum) override;
    bool isRunning() const override { return m_running; }
    void setSubtitle(const QString& subtitle) override;
    void setDone(int done) override;
    void end() override;

    // The line as it stands now (without the terminal's control characters).
    QString text() const;

private:
    void show();

    QIODevice* m_output;
    bool m_running = false;
    QString m_prefix;
    QString m_title;
    QString m_subtitle;
    int m_maximum = 0;
    int m_done = 0;
    QString m_shown;
};
