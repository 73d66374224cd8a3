/*
 * Implements the program's one progress dialog and the free functions that hold it in a QPointer.
 * ProgressStart creates the dialog when none exists, reinitialises it with one bar and shows it.
 * ProgressEnd hides it, resets it and schedules its deletion, so the next start builds a fresh
 * dialog. The setters change labels and bars at any time, but they repaint and pump events only
 * while the run flag is on; Start sets that flag and Ende clears it. Bar positions are clamped
 * into their range, and a maximum of zero or less becomes 100.
 */
#include "Progress.h"

#include <algorithm>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>

namespace {

// The initial fixed size; Start replaces the height with heightWithSub or heightWithoutSub.
constexpr int kClientWidth = 388;
constexpr int kDesignedClientHeight = 45;

// QPointer becomes null when the dialog is destroyed, so the free functions treat a dialog deleted
// by any path as absent.
QPointer<TMigrationProgress> g_dialog;

int maximumOrHundred(int value) {
    // A work count of zero or less gives 100, so SetzeZuTun(0) sets the bar's range to 0..100.
    return value > 0 ? value : 100;
}

void clearBar(QProgressBar* bar) {
    // A 0..0 range makes QProgressBar show a busy indicator.
    bar->setRange(0, 0);
    bar->setValue(0);
}

// A native bar shows a position beyond its ends at the nearest end; QProgressBar would ignore it.
void setPosition(QProgressBar* bar, int value) {
    // The range 0..100 turns 150 into 100 and -5 into 0; an empty range such as 0..0 is not
    // clamped.
    if (bar->minimum() < bar->maximum())
        value = std::clamp(value, bar->minimum(), bar->maximum());
    bar->setValue(value);
}

void setMaximum(QProgressBar* bar, int maximum) {
    // QProgressBar resets a value that falls outside a new range, so the old position is read
    // first and clamped back in: 80 with a new maximum of 50 ends at 50.
    const int position = bar->value();
    bar->setMaximum(maximum);
    setPosition(bar, position);
}

QProgressBar* makeBar(const char* name, QRect geometry, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QLatin1String(name));
    bar->setGeometry(geometry);
    bar->setTextVisible(false);
    clearBar(bar);
    return bar;
}

QLabel* makeLabel(const char* name, QPoint position, int width, QWidget* parent) {
    // The placeholder text shows until a setter or Init writes the label; every label is 16 pixels
    // high.
    auto* label = new QLabel(QStringLiteral("XXX"), parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(position.x(), position.y(), width, 16);
    return label;
}

} // namespace

TMigrationProgress::TMigrationProgress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("MigrationProgress"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(10);
    setFont(font);
    setCursor(Qt::WaitCursor);
    setFixedSize(kClientWidth, kDesignedClientHeight);

    m_MainUntertitel = makeLabel("m_MainUntertitel", {9, 7}, 370, this);
    m_MainProgressBar = makeBar("m_MainProgressBar", {0, 29, 383, 14}, this);

    // The lower panel starts at y 50, below the initial height of 45, so it stays cut off until
    // Start or SetzeSubUntertitel grows the dialog.
    panelBottom = new QFrame(this);
    panelBottom->setObjectName(QStringLiteral("panelBottom"));
    panelBottom->setGeometry(0, 50, 383, 47);
    m_SubUntertitel = makeLabel("m_SubUntertitel", {48, 10}, 330, panelBottom);
    m_SubProgressBar = makeBar("m_SubProgressBar", {47, 29, 293, 14}, panelBottom);
}

int TMigrationProgress::heightWithSub() const {
    // With the panel at its constructed geometry this is 50 + 47 + 2 = 99.
    return panelBottom->geometry().top() + panelBottom->height() + 2;
}

int TMigrationProgress::heightWithoutSub() const {
    // 50 - 2 = 48, which ends above the panel.
    return panelBottom->geometry().top() - 2;
}

void TMigrationProgress::Start() {
    // The height follows m_lWithSubProgressBar, which Init1 clears and Init2 and
    // SetzeSubUntertitel set.
    setFixedHeight(m_lWithSubProgressBar ? heightWithSub() : heightWithoutSub());
    m_lIsRunning = true;
    if (const QScreen* s = screen())
        move(s->geometry().center() - rect().center());
    show();
    raise();
}

void TMigrationProgress::Ende() {
    raise();
    hide();
    m_lIsRunning = false;
    // Both bars go back to 0..0, so they show busy until Init or SetzeZuTun gives them a maximum.
    clearBar(m_MainProgressBar);
    clearBar(m_SubProgressBar);
}

void TMigrationProgress::SetzeTitel(const QString& i_sTitel) {
    setWindowTitle(i_sTitel);
    repaintIfRunning();
}

void TMigrationProgress::SetzeUntertitel(const QString& i_sUntertitel) {
    m_MainUntertitel->setText(i_sUntertitel);
    repaintAndPump();
}

void TMigrationProgress::SetzeSubUntertitel(const QString& i_sUntertitel) {
    m_SubUntertitel->setText(i_sUntertitel);
    // A sub subtitle set during a run grows the dialog to show the lower part; before Start it
    // only sets the text.
    if (m_lIsRunning && !m_lWithSubProgressBar) {
        setFixedHeight(heightWithSub());
        m_lWithSubProgressBar = true;
    }
    repaintAndPump();
}

void TMigrationProgress::SetzeZuTun(int i_iArbeitZuTun) {
    setMaximum(m_MainProgressBar, maximumOrHundred(i_iArbeitZuTun));
    repaintAndPump();
}

void TMigrationProgress::SetzeSubZuTun(int i_iArbeitZuTun) {
    setMaximum(m_SubProgressBar, maximumOrHundred(i_iArbeitZuTun));
    repaintAndPump();
}

void TMigrationProgress::SetzeGetan(int i_iArbeitGetan) {
    setPosition(m_MainProgressBar, i_iArbeitGetan);
    // A new main position restarts the sub bar at 0.
    setPosition(m_SubProgressBar, 0);
    repaintAndPump();
}

void TMigrationProgress::SetzeSubGetan(int i_iArbeitGetan) {
    setPosition(m_SubProgressBar, i_iArbeitGetan);
    repaintAndPump();
}

void TMigrationProgress::Init1(const QString& i_sTitel, const QString& i_sUntertitel,
                               int i_iArbeitZuTun) {
    setWindowTitle(i_sTitel);
    m_MainUntertitel->setText(i_sUntertitel);
    m_SubUntertitel->clear();
    m_MainProgressBar->setRange(0, maximumOrHundred(i_iArbeitZuTun));
    setPosition(m_MainProgressBar, 0);
    // The sub bar collapses to 0..0 while the lower part is hidden.
    setMaximum(m_SubProgressBar, 0);
    m_lWithSubProgressBar = false;
    repaintIfRunning();
}

void TMigrationProgress::Init2(const QString& i_sTitel, const QString& i_sUntertitel,
                               const QString& i_sSubUntertitel, int i_iArbeitZuTun,
                               int i_iArbeitSubZuTun) {
    setWindowTitle(i_sTitel);
    m_MainUntertitel->setText(i_sUntertitel);
    m_SubUntertitel->setText(i_sSubUntertitel);
    m_MainProgressBar->setRange(0, maximumOrHundred(i_iArbeitZuTun));
    m_SubProgressBar->setRange(0, maximumOrHundred(i_iArbeitSubZuTun));
    setPosition(m_MainProgressBar, 0);
    setPosition(m_SubProgressBar, 0);
    m_lWithSubProgressBar = true;
    repaintIfRunning();
}

void TMigrationProgress::AddGetan(int i_iAddArbeitGetan) {
    // Outside a run this does nothing; inside a run it repaints without pumping, and the sum is
    // clamped, so 95 + 10 on 0..100 gives 100.
    if (!m_lIsRunning)
        return;
    setPosition(m_MainProgressBar, m_MainProgressBar->value() + i_iAddArbeitGetan);
    raise();
    repaint();
}

void TMigrationProgress::AddSubGetan(int i_iAddArbeitGetan) {
    if (!m_lIsRunning)
        return;
    setPosition(m_SubProgressBar, m_SubProgressBar->value() + i_iAddArbeitGetan);
    raise();
    repaint();
}

void TMigrationProgress::repaintIfRunning() {
    if (!m_lIsRunning)
        return;
    raise();
    repaint();
}

void TMigrationProgress::repaintAndPump() {
    if (!m_lIsRunning)
        return;
    raise();
    repaint();
    // Last statement: an event handled here may end the run and schedule this dialog's deletion.
    QCoreApplication::processEvents();
}

void TMigrationProgress::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // When the dialog becomes active during a run, it and both labels are repainted at once.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_lIsRunning) {
        repaint();
        m_MainUntertitel->repaint();
        m_SubUntertitel->repaint();
    }
}

// The run ends the dialog, not the user: Escape and the window manager's close are ignored while
// it runs, so the run never goes on behind a hidden dialog.
void TMigrationProgress::closeEvent(QCloseEvent* event) {
    if (m_lIsRunning)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TMigrationProgress::reject() {
    if (!m_lIsRunning)
        QDialog::reject();
}

void ProgressStart(const QString& i_sTitel, const QString& i_sUntertitel, int i_iArbeitZuTun) {
    if (!g_dialog)
        g_dialog = new TMigrationProgress();
    g_dialog->Init1(i_sTitel, i_sUntertitel, i_iArbeitZuTun);
    g_dialog->Start();
}

void ProgressEnd() {
    if (!g_dialog)
        return;
    TMigrationProgress* dialog = g_dialog;
    // The pointer is cleared first, so a start after this point builds a new dialog instead of
    // reusing the one being deleted.
    g_dialog.clear();
    dialog->Ende();
    // Deleted from the event loop: ProgressEnd may run inside an event that the dialog's own
    // setter is pumping.
    dialog->deleteLater();
}

bool ProgressIsRunning() {
    // True only while a dialog exists and its run flag is set.
    return g_dialog && g_dialog->isRunning();
}

TMigrationProgress* ProgressDialog() {
    return g_dialog;
}
