#include "HighlightOverlay.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

const QColor kRed(255, 0, 0);

QPen framePen(const QColor& color) {
    return QPen(color, HighlightOverlay::kPenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

HighlightOverlay::HighlightOverlay(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput |
                          Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("HighlightOverlay"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

QPainterPath HighlightOverlay::strokes(int top, int left, int bottom, int right) {
    QPainterPath path;
    path.moveTo(left, top);
    path.lineTo(right, top);
    path.lineTo(right, bottom);
    path.lineTo(left, bottom);
    path.lineTo(left, top);
    path.lineTo(right, bottom);
    path.moveTo(right, top);
    path.lineTo(left, bottom);
    return path;
}

// The engine counts the screen's device pixels; Qt places windows in logical pixels, fewer by the
// scale factor (1.5: 150 device pixels are 100 logical ones). The window never reaches beyond the
// screens: X refuses windows of a million pixels.
void HighlightOverlay::showFrame(int top, int left, int bottom, int right) {
    const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    const qreal ratio = shownOn->devicePixelRatio();
    const auto logical = [ratio](int device) { return qRound(device / ratio); };
    const QPainterPath path = strokes(logical(top), logical(left), logical(bottom), logical(right));
    // Room for half the pen on every side.
    const int margin = kPenWidth / 2 + 1;
    const QRect bounds = path.boundingRect()
                             .toAlignedRect()
                             .adjusted(-margin, -margin, margin, margin)
                             .intersected(shownOn->virtualGeometry());
    if (bounds.isEmpty()) {
        hide();
        return;
    }

    QBitmap mask(bounds.size());
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.translate(-bounds.topLeft());
    painter.setPen(framePen(Qt::color1));
    painter.drawPath(path);
    painter.end();

    setGeometry(bounds);
    setMask(mask);
    show();
    raise();
}

void HighlightOverlay::hideFrame() {
    hide();
}

// Only the masked strokes reach the screen.
void HighlightOverlay::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), kRed);
}
