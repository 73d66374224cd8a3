#include "ScreenHighlight.h"

#include <QTimer>

namespace {

constexpr int kWaitMs = 100;
constexpr int kShowMs = 2000;

} // namespace

ScreenHighlight::ScreenHighlight(QTimer& timer, HighlightFrame& frame)
    : m_timer(timer), m_frame(frame) {}

void ScreenHighlight::drawHighlight(int top, int left, int bottom, int right) {
    if (m_lWasDraw)
        clearHighlight();
    m_iSTop = top;
    m_iSLeft = left;
    m_iSBottom = bottom;
    m_iSRight = right;
    m_lWasDraw = false;
    enableTimer(kWaitMs);
}

void ScreenHighlight::clearHighlight() {
    if (!m_lWasDraw)
        return;
    m_frame.hideFrame();
    m_lWasDraw = false;
}

void ScreenHighlight::TimerTimer() {
    m_timer.stop();
    if (m_lWasDraw) {
        clearHighlight();
        return;
    }
    m_frame.showFrame(m_iSTop, m_iSLeft, m_iSBottom, m_iSRight);
    m_lWasDraw = true;
    enableTimer(kShowMs);
}

void ScreenHighlight::enableTimer(int interval) {
    if (m_timer.isActive() && m_timer.interval() == interval)
        return;
    m_timer.start(interval);
}
