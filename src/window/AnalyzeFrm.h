#pragma once

#include "CommandHost.h"
#include "DialogProgressDisplay.h"
#include "ExportCommand.h"
#include "WorkbookCommands.h"

#include <functional>
#include <memory>
#include <QMainWindow>
#include <vector>

class QAction;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTimer;
class QToolButton;
class DifferencesTab;
class HighlightOverlay;
class ReportListView;
class ScreenHighlight;
class TFrmParser;
struct ListDescription;

// The main window: the status button and file name strip, the protocol and the seven report
// lists on eight tabs, the differences of a comparison on a ninth, and every command of the
// program. The commands themselves run in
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
    // A workbook file dropped on the window is opened.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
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
    void waitFor(const std::function<void()>& work) override;
    void drawHighlight(int top, int left, int bottom, int right) override;
    void clearHighlight() override;

    // Every signal reaches its handler through one of these two.
    std::function<void()> handler(std::function<void()> body);
    std::function<void()> handler(Handler h);
    // Also refused, with a beep, while a long run lets events through.
    std::function<void()> command(std::function<void()> body);
    std::function<void()> command(Handler h);

    void buildMenu();
    void buildStatusBar();
    void buildTopStrip(QWidget* client);
    QWidget* buildTabAllg();
    // A list's tab with its sort group, view, and where the description has them the long run's
    // button, the double click's locate action and the pop-up entry for the parser window.
    void buildListTab(const ListDescription& description);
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
    void menuExportCsvForExcelClick();
    void menuExportXlsxClick();
    void exportLists(ExportFormat format);
    // "Vergleichen mit…": the loaded workbook (old) against a workbook or inventory JSON file the
    // user picks (new); the differences on their tab, or why not in an error box and the protocol.
    void menuCompareClick();
    // A double click or Enter on a difference: located in the loaded workbook, or a hint why not.
    void locateDifferenceRow();
    void openStartFile();
    // Closes whatever is loaded and opens the file; asks for one when path is empty.
    void openWorkbook(const QString& path);
    // After a list was filled: the columns fit their contents.
    void fitColumns();
    void rememberRecent(const QString& path);
    void showRecent();
    void showAbout();
    void showInStatusBar(const QString& protocolText);
    void menuEndeClick();
    void btnShowClick();

    // The screen highlight's timer.
    void TimerTimer();

    TWorkbookState m_workbookState = enNotLoaded;
    DialogProgressDisplay m_progress;
    WorkbookCommands m_commands{*this};
    TFrmParser* m_parser = nullptr;
    bool m_lFirstShowDone = false;
    QString m_startFile;

    QAction* menuOpen;
    QAction* menuClose;
    QAction* menuExportJson;
    QAction* menuExportCsv;
    QAction* menuExportCsvForExcel;
    QAction* menuExportXlsx;
    QAction* menuCompare;
    QAction* menuEnde;
    QMenu* menuRecent;
    QAction* menuAbout;
    QLabel* m_errorHint;
    std::vector<ReportListView*> m_views;

    QToolButton* btnShow;
    QLineEdit* txfFileName;
    QLineEdit* txfFullFileName;
    QLabel* ImageLedRedOn;
    QLabel* ImageLedYellowOn;
    QLabel* ImageLedGreenOn;
    QTabWidget* PageControlMain;

    QLineEdit* txfPagePassword;
    QPlainTextEdit* txaProt;

    QFileDialog* OpenDialogExcelDok;
    QFileDialog* OpenDialogVergleich;
    DifferencesTab* m_differencesTab;
    QTimer* Timer;
    HighlightOverlay* m_overlay;
    std::unique_ptr<ScreenHighlight> m_highlight;
};
