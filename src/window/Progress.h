#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QProgressBar;

// The progress dialog of a long run: title, subtitle and bar, optionally a sub subtitle and a sub
// bar below them. Not modal and on top; most setters repaint it and let pending events through,
// so the program's windows stay painted while the run waits on the engine.
class TMigrationProgress : public QDialog {
    Q_OBJECT

public:
    explicit TMigrationProgress(QWidget* parent = nullptr);

    void Start();
    void Ende();
    void SetzeTitel(const QString& i_sTitel);
    void SetzeUntertitel(const QString& i_sUntertitel);
    void SetzeSubUntertitel(const QString& i_sUntertitel);
    void SetzeZuTun(int i_iArbeitZuTun);
    void SetzeSubZuTun(int i_iArbeitZuTun);
    void SetzeGetan(int i_iArbeitGetan);
    void SetzeSubGetan(int i_iArbeitGetan);
    void Init1(const QString& i_sTitel, const QString& i_sUntertitel, int i_iArbeitZuTun);
    void Init2(const QString& i_sTitel, const QString& i_sUntertitel,
               const QString& i_sSubUntertitel, int i_iArbeitZuTun, int i_iArbeitSubZuTun);
    void AddGetan(int i_iAddArbeitGetan);
    void AddSubGetan(int i_iAddArbeitGetan);

    bool isRunning() const { return m_lIsRunning; }
    // Escape does not hide a running dialog.
    void reject() override;

    // Client heights with and without the lower part.
    int heightWithSub() const;
    int heightWithoutSub() const;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void repaintIfRunning();
    void repaintAndPump();

    bool m_lIsRunning = false;
    bool m_lWithSubProgressBar = false;

    QLabel* m_MainUntertitel;
    QProgressBar* m_MainProgressBar;
    QFrame* panelBottom;
    QLabel* m_SubUntertitel;
    QProgressBar* m_SubProgressBar;
};

// The one dialog of the program: created on demand, reused while it exists.
void ProgressStart(const QString& i_sTitel, const QString& i_sUntertitel, int i_iArbeitZuTun);
void ProgressEnd();
bool ProgressIsRunning();
// The current dialog, or nullptr.
TMigrationProgress* ProgressDialog();
