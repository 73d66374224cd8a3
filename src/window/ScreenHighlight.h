#pragma once

class QTimer;

// Where the red frame is shown: the window's overlay on the screen, or a test's recorder.
class HighlightFrame {
public:
    virtual ~HighlightFrame() = default;

    // The screen's device pixels, as the engine gives them; the frame is the rectangle's outline
    // with both diagonals.
    virtual void showFrame(int top, int left, int bottom, int right) = 0;
    virtual void hideFrame() = 0;
};

// When the frame over a located item shows: 100 ms after the last request, for 2000 ms. A new
// request while a frame shows erases it at once; two requests within 100 ms show only the second.
// A sheet change while the frame shows erases it, and the pending tick shows it again.
class ScreenHighlight {
public:
    // The timer is the window's; its timeout must reach TimerTimer.
    ScreenHighlight(QTimer& timer, HighlightFrame& frame);

    void drawHighlight(int top, int left, int bottom, int right);
    void clearHighlight();
    void TimerTimer();

    bool wasDraw() const { return m_lWasDraw; }

private:
    // A timer already waiting with this interval keeps its wait; any other change restarts it.
    void enableTimer(int interval);

    QTimer& m_timer;
    HighlightFrame& m_frame;
    bool m_lWasDraw = false;
    int m_iSTop = 0;
    int m_iSLeft = 0;
    int m_iSBottom = 0;
    int m_iSRight = 0;
};
