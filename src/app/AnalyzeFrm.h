#pragma once

#include "Protocol.h"

#include <functional>
#include <QMainWindow>

class QAction;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class RadioGroup;
class ReportListView;

// The main window: the status button and file name strip, the protocol and the seven report
// lists on eight tabs, and every command of the program.
class TAnalyzeForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TAnalyzeForm(QWidget* parent = nullptr);

    // An empty line, then a time-stamped error or exception line in the protocol.
    void protFehler(const QString& i_sText);
    void protException(const QString& i_sText);
    void selectTab(int i_iIndex);

    Protocol& protocol() { return m_protocol; }
    // True while a connection to the engine is available.
    bool excelInit() const { return m_lExcelInit; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Handler = void (TAnalyzeForm::*)();

    // Every signal reaches its handler through one of these two.
    std::function<void()> handler(Handler h);
    // Also refused, with a beep, while a long run lets events through.
    std::function<void()> command(Handler h);

    void buildMenu();
    void buildTopStrip(QWidget* client);
    QWidget* buildTabAllg();
    void buildListTabs();
    void connectSignals();

    void FormShow();
    void placeAtRightEdge();
    void connectExcel();
    void Form1Close();
    void FormResize();

    // Commands of the menu and the buttons.
    void menuOpenClick();
    void menuCloseClick();
    void menuEndeClick();
    void btnShowClick();
    void btnGetFormelListClick();
    void btnGetValidationenListClick();

    // Locate actions and the formula parser hand-over.
    void ListViewNamenDblClick();
    void ListViewShapesDblClick();
    void ListViewControlsDblClick();
    void ListViewFormelnDblClick();
    void ListViewValidationenDblClick();
    void menuItemParseFormelByFormelnClick();
    void menuItemParseFormelByChartsClick();

    // The screen highlight's timer.
    void TimerTimer();

    void rgrpNamenSortClick();
    void rgrpSortVBAClick();
    void rgrpControlSortClick();
    void rgrpSharpesSortClick();
    void rgrpChartsSortClick();
    void rgrpFormelnSortClick();
    void rgrpValidationSortClick();

    bool m_lExcelInit = false;
    bool m_lFirstShowDone = false;
    Protocol m_protocol;

    QAction* menuOpen;
    QAction* menuClose;
    QAction* menuEnde;

    QToolButton* btnShow;
    QLineEdit* txfFileName;
    QLineEdit* txfFullFileName;
    QLabel* ImageLedRedOn;
    QLabel* ImageLedYellowOn;
    QLabel* ImageLedGreenOn;
    QTabWidget* PageControlMain;

    QLineEdit* txfPagePassword;
    QPlainTextEdit* txaProt;

    RadioGroup* rgrpNamenSort;
    ReportListView* ListViewNamen;
    RadioGroup* rgrpSortVBA;
    ReportListView* ListViewVBANamen;
    RadioGroup* rgrpControlSort;
    ReportListView* ListViewControls;
    RadioGroup* rgrpSharpesSort;
    ReportListView* ListViewShapes;
    RadioGroup* rgrpChartsSort;
    ReportListView* ListViewCharts;
    QMenu* popupMenuListViewCharts;
    QAction* menuItemParseFormelnByCharts;
    QPushButton* btnGetFormelList;
    RadioGroup* rgrpFormelnSort;
    ReportListView* ListViewFormeln;
    QMenu* popupMenuListViewFormeln;
    QAction* menuItemParseFormelByFormeln;
    QPushButton* btnGetValidationenList;
    RadioGroup* rgrpValidationSort;
    ReportListView* ListViewValidationen;

    QFileDialog* OpenDialogExcelDok;
    QTimer* Timer;
};
