#pragma once

#include "CommandHost.h"
#include "DialogProgressDisplay.h"
#include "ExportCommand.h"
#include "WorkbookCommands.h"

#include <functional>
#include <memory>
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
class HighlightOverlay;
class RadioGroup;
class ReportListView;
class ScreenHighlight;
class TFrmParser;

// The main window: the status button and file name strip, the protocol and the seven report
// lists on eight tabs, and every command of the program. The commands themselves run in
// WorkbookCommands; the window is their front end.
class TAnalyzeForm : public QMainWindow, private CommandHost {
    Q_OBJECT

public:
    explicit TAnalyzeForm(QWidget* parent = nullptr);
    ~TAnalyzeForm() override;

    // The formula parser window the lists hand their formulas to.
    void setParserForm(TFrmParser* parser) { m_parser = parser; }
    // A workbook to open as soon as the engine is connected (a file named on the command line).
    void openAtStart(const QString& path) { m_startFile = path; }

    // An empty line, then a time-stamped error or exception line in the protocol.
    void protFehler(const QString& i_sText);
    void protException(const QString& i_sText);
    void selectTab(int i_iIndex) override;

    Protocol& protocol() { return m_commands.protocol(); }
    // True while a connection to the engine is available.
    bool excelInit() const { return m_commands.excelInit(); }
    // What the reports and the lists' locate actions work with.
    WorkbookCommands& commands() { return m_commands; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Handler = void (TAnalyzeForm::*)();

    // CommandHost
    std::optional<QString> chooseWorkbookFile() override;
    void showError(const QString& text) override;
    TWorkbookState workbookState() const override;
    void setWorkbookState(TWorkbookState state) override;
    void showFileNames(const QString& fileName, const QString& fullFileName) override;
    QString pagePassword() const override;
    ProgressDisplay& progress() override { return m_progress; }
    void drawHighlight(int top, int left, int bottom, int right) override;
    void clearHighlight() override;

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
    void menuExportJsonClick();
    void menuExportCsvClick();
    void exportLists(ExportFormat format);
    void openStartFile();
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

    DialogProgressDisplay m_progress;
    WorkbookCommands m_commands{*this};
    TFrmParser* m_parser = nullptr;
    bool m_lFirstShowDone = false;
    QString m_startFile;

    QAction* menuOpen;
    QAction* menuClose;
    QAction* menuExportJson;
    QAction* menuExportCsv;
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
    HighlightOverlay* m_overlay;
    std::unique_ptr<ScreenHighlight> m_highlight;
};
