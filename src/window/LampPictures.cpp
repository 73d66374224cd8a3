/*
 * Paints each lamp on demand into a transparent pixmap. Each lamp is an antialiased circle filled
 * with a radial gradient, lit towards the top left, and outlined in a darker shade of its colour.
 */
#include "LampPictures.h"

#include <QPainter>
#include <QRadialGradient>

namespace {

QPixmap drawLamp(QSize size, const QColor& color) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A round lamp with a highlight up left, as a lit LED looks.
    const qreal diameter = qMin(size.width(), size.height()) - 2;
    const QRectF ball((size.width() - diameter) / 2.0, (size.height() - diameter) / 2.0, diameter,
                      diameter);
    QRadialGradient light(ball.center() - QPointF(diameter / 5, diameter / 5), diameter * 0.7);
    light.setColorAt(0.0, color.lighter(190));
    light.setColorAt(0.45, color);
    light.setColorAt(1.0, color.darker(170));
    painter.setBrush(light);
    painter.setPen(QPen(color.darker(260), 1.0));
    painter.drawEllipse(ball);
    return pixmap;
}

} // namespace

QPixmap lampPixmap(Lamp lamp) {
    switch (lamp) {
    case Lamp::Red:
        return drawLamp(QSize(16, 15), QColor(220, 30, 30));
    case Lamp::Yellow:
        return drawLamp(QSize(16, 14), QColor(240, 200, 20));
    case Lamp::Green:
        return drawLamp(QSize(16, 15), QColor(30, 180, 40));
    case Lamp::Off:
        break;
    }
    // Lamp::Off breaks out of the switch to reach the grey lamp, and so would any value outside
    // the enumerators.
    return drawLamp(QSize(16, 15), QColor(150, 150, 150));
}
