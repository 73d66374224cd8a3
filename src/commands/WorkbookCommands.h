#pragma once

#include "LocateContext.h"
#include "Protocol.h"
#include "ReportLists.h"

#include <functional>
#include <optional>
#include <set>

class CommandHost;

// The commands that bring a workbook into the engine and out again, and the operations the
// reports and the lists' locate actions share. No widgets: the window and the command line each
// drive it through their own CommandHost. Owns the protocol and the seven report lists.
class WorkbookCommands : public LocateContext {
public:
    explicit WorkbookCommands(CommandHost& host);

    // Connects to the engine once, when the front end comes up.
    bool connectExcel();
    // Quits the engine when the front end goes; a loaded workbook is not closed first.
    void quitExcel();

    // Closes whatever is loaded, asks for a file and opens it with the analysis.
    void menuOpenClick();
    // The same with the file given (a recent file, a file dropped on the window); without one it
    // asks.
    void openInstead(const std::optional<QString>& path);
    // Opens the file and runs the analysis, without asking for it; the protocol and lists are
    // emptied first. False when the file was not opened (ExcelHandler::LastOpenError says why,
    // the protocol and an error box too) or the engine was lost.
    bool openFile(const QString& path);
    void menuCloseClick();
    // Shows or hides the engine with the workbook.
    void btnShowClick();
    // Empties the protocol and all seven lists.
    void clearInfos();
    // A list's own long run over every used cell, under the progress display.
    void runCellList(const ListDescription& description);
    // The long runs not yet run since the workbook was opened, so that an export holds every
    // list; false when the engine was lost on the way.
    bool runMissingCellLists();

    // A long run's progress: room for capacity steps of five units each, plus two; the step
    // counter starts at 0.
    void startProgress(const QString& title, const QString& subtitle, int capacity);
    void endProgress();

    // Runs a handler of the front end. A lost engine ends it with one protocol line, ends the
    // progress display and leaves no workbook loaded; answers False then.
    bool run(const std::function<void()>& handler);

    ReportLists& lists() { return m_lists; }
    // What the engine said when it was lost (died, hung, out of memory); empty while the engine
    // connected last has not been lost.
    const QString& engineLossReason() const { return m_engineLossReason; }

    // LocateContext
    excel::Variant application() const override;
    QString pagePassword() const override;
    void progressStep() override;
    Protocol& protocol() override { return m_protocol; }
    bool excelInit() const override { return m_lExcelInit; }
    TWorkbookState workbookState() const override;
    bool activateSheet(const QString& sheetName) override;
    void highlightArea(int top, int left, int width, int height) override;

private:
    void analyse();
    // The reason in the protocol and an error box; no workbook is loaded then.
    void openFailed();
    void subtitleStep(const QString& subtitle);
    // Unprotects the active sheet with the typed password and opens its outline to the levels.
    void unprotectActiveSheet(int levels);
    void engineLost(const QString& message);

    CommandHost& m_host;
    Protocol m_protocol;
    ReportLists m_lists;

    std::set<ListId> m_cellListsRun;
    bool m_lExcelInit = false;
    QString m_engineLossReason;
    int m_iProgressCnt = 0;
    int m_iFortschrittsfaktor = 5;
};
