/*
 * Keeps the three lamp labels in file-level guarded pointers and uses the status button's icon and
 * tool tip as the store of the workbook state. SetWorkbookState writes both, and GetWorkbookState
 * reads the state back from the tool tip alone. InitStatusLamps has to run first.
 */
#include "Common.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QPointer>

namespace {

// Guarded pointers: a lamp that has been destroyed counts as never stored.
QPointer<QLabel> g_red;
QPointer<QLabel> g_yellow;
QPointer<QLabel> g_green;

const QString kRed = QStringLiteral("RED");
const QString kYellow = QStringLiteral("YELLOW");
const QString kGreen = QStringLiteral("GREEN");

} // namespace

void InitStatusLamps(QLabel* red, QLabel* yellow, QLabel* green) {
    g_red = red;
    g_yellow = yellow;
    g_green = green;
}

void SetWorkbookState(QAbstractButton* button, TWorkbookState state) {
    // Only the red lamp is tested as the sign that InitStatusLamps ran.
    if (!g_red || !button)
        return;
    QLabel* lamp = nullptr;
    QString text;
    switch (state) {
    case enNotLoaded:
        lamp = g_red;
        text = kRed;
        break;
    case enLoaded:
        lamp = g_yellow;
        text = kYellow;
        break;
    case enShown:
        lamp = g_green;
        text = kGreen;
        break;
    default:
        return;
    }
    // If the chosen lamp was destroyed, the icon is cleared, but the tool tip is still set, so the
    // state still reads back.
    button->setIcon(lamp ? QIcon(lamp->pixmap()) : QIcon());
    button->setToolTip(text);
}

TWorkbookState GetWorkbookState(const QAbstractButton* button) {
    if (!g_red || !button)
        return enNotLoaded;
    const QString hint = button->toolTip();
    if (hint == kRed)
        return enNotLoaded;
    if (hint == kYellow)
        return enLoaded;
    if (hint == kGreen)
        return enShown;
    return enNotLoaded;
}
