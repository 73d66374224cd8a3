/*
 * Forwards each call to the progress functions of Progress.h. Subtitle and count updates are
 * dropped while no run is active, so calls made before start or after end do nothing.
 */
#include "DialogProgressDisplay.h"

#include "Progress.h"

void DialogProgressDisplay::start(const QString& title, const QString& subtitle, int maximum) {
    ProgressStart(title, subtitle, maximum);
}

bool DialogProgressDisplay::isRunning() const {
    return ProgressIsRunning();
}

void DialogProgressDisplay::setSubtitle(const QString& subtitle) {
    if (ProgressIsRunning())
        ProgressDialog()->SetzeUntertitel(subtitle);
}

void DialogProgressDisplay::setDone(int done) {
    if (ProgressIsRunning())
        ProgressDialog()->SetzeGetan(done);
}

void DialogProgressDisplay::end() {
    ProgressEnd();
}
