#pragma once

#include "ScreenHighlight.h"

#include <QPainterPath>
#include <QWidget>

// The red frame as a window of its own: frameless, always on top, outside the window manager's
// stacking, transparent for input and masked to the strokes, so that it shows over the engine's
// window without touching its pixels, and nothing is left behind once it is hidden.
class HighlightOverlay : public QWidget, public HighlightFrame {
    Q_OBJECT

public:
    explicit HighlightOverlay(QWidget* parent = nullptr);

    void showFrame(int top, int left, int bottom, int right) override;
    void hideFrame() override;

    // The outline and both diagonals in screen pixels, in drawing order: around from the top
    // left corner, down to the bottom right, then from the top right to the bottom left.
    static QPainterPath strokes(int top, int left, int bottom, int right);

    static constexpr int kPenWidth = 5;

protected:
    void paintEvent(QPaintEvent* event) override;
};
