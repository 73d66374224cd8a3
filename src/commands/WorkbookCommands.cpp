#include "WorkbookCommands.h"

#include "AutomationError.h"
#include "CellListRuns.h"
#include "CommandHost.h"
#include "ExcelHandler.h"
#include "ProgressDisplay.h"
#include "ReportChain.h"

#include <algorithm>

using excel::Variant;

namespace {

const QString kBlattschutz =
    QStringLiteral("Blattschutz kann nicht aufgehoben werden!\n-> Blattschutzpasswort!");

// The text after the last path delimiter.
QString fileNamePart(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// a + b - 1 with the wrap-around of 32-bit arithmetic rather than undefined behaviour.
int lastOf(int a, int b) {
    return static_cast<int>(static_cast<quint32>(a) + static_cast<quint32>(b) - 1u);
}

bool isAbsent(const Variant& value) {
    return value.isEmpty() || value.isNull() || value.isNothing();
}

// Screen pixels from first to last on one axis; last may lie before first (an item of no size).
struct ScreenSpan {
    int first;
    int last;

    bool meets(const ScreenSpan& other) const {
        return std::max(first, last) >= other.first && std::min(first, last) <= other.last;
    }
    ScreenSpan within(const ScreenSpan& other) const {
        return {std::clamp(first, other.first, other.last),
                std::clamp(last, other.first, other.last)};
    }
};

// The cells the window or pane shows; nullopt from an engine without a screen (the in-memory
// one), whose frame needs no clipping.
std::optional<Variant> visibleCells(const Variant& windowOrPane) {
    try {
        return windowOrPane.get(QStringLiteral("VisibleRange"));
    } catch (const excel::AutomationError&) {
        return std::nullopt;
    }
}

} // namespace

WorkbookCommands::WorkbookCommands(CommandHost& host) : m_host(host) {}

bool WorkbookCommands::connectExcel() {
    m_engineLossReason.clear();
    m_lExcelInit = ExcelHandler::ConnectExcel();
    return m_lExcelInit;
}

void WorkbookCommands::quitExcel() {
    if (!m_lExcelInit)
        return;
    ExcelHandler::QuitExcel();
    m_lExcelInit = false;
}

bool WorkbookCommands::run(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const excel::EngineLostError& e) {
        engineLost(e.message());
        return false;
    }
}

void WorkbookCommands::engineLost(const QString& message) {
    m_engineLossReason = message.simplified();
    m_protocol.exception(
        QStringLiteral("Die Verbindung zur Tabellenkalkulation ist abgebrochen: %1 Die "
                       "Arbeitsmappe ist nicht mehr geladen; beim nächsten Öffnen wird die "
                       "Tabellenkalkulation neu gestartet.")
            .arg(message.simplified()));
    m_host.progress().end();
    m_host.setWorkbookState(enNotLoaded);
}

void WorkbookCommands::menuOpenClick() {
    openInstead(std::nullopt);
}

void WorkbookCommands::openInstead(const std::optional<QString>& given) {
    run([this, &given] {
        menuCloseClick();
        if (!m_lExcelInit)
            return;
        // An engine that died or hung since is replaced before anything is asked of it.
        if (!ExcelHandler::IsExcelAlive() && !ExcelHandler::ConnectExcel()) {
            m_host.showError(
                QStringLiteral("Die Tabellenkalkulation konnte nicht neu gestartet werden.\n") +
                ExcelHandler::LastConnectError());
            return;
        }
        const std::optional<QString> path = given ? given : m_host.chooseWorkbookFile();
        if (!path)
            return;
        openFile(*path);
    });
}

bool WorkbookCommands::openFile(const QString& path) {
    bool opened = false;
    const bool answered = run([this, &path, &opened] {
        m_host.showFileNames(fileNamePart(path), path);
        if (path.isEmpty())
            return;
        // Nothing of an earlier workbook may stay on screen under this file's name.
        clearInfos();
        // The progress shows from the start: the first load in an engine takes seconds.
        startProgress(QStringLiteral("Workbook analysieren"), QStringLiteral("Datei laden"), 2000);
        bool loaded = false;
        try {
            // The engine opens the file without running its macros or updating its links.
            m_host.waitFor([&loaded, &path] {
                loaded = ExcelHandler::NewWorkbook() && ExcelHandler::OpenWorkbook(path);
            });
        } catch (...) {
            endProgress();
            throw;
        }
        if (!loaded) {
            endProgress();
            openFailed();
            return;
        }
        m_host.setWorkbookState(enLoaded);
        m_host.selectTab(0);
        analyse();
        opened = true;
    });
    return answered && opened;
}

// Said twice: the protocol keeps the reason with the file's name, the box makes sure it is seen.
void WorkbookCommands::openFailed() {
    QString reason = ExcelHandler::LastOpenError();
    if (reason.isEmpty())
        reason = QStringLiteral("Die Tabellenkalkulation konnte die Arbeitsmappe nicht öffnen.");
    m_protocol.fehler(reason);
    m_host.setWorkbookState(enNotLoaded);
    m_host.showError(reason);
}

// Runs under the progress the open started.
void WorkbookCommands::analyse() {
    try {
        if (m_host.progress().isRunning())
            m_host.progress().setSubtitle(QStringLiteral("Allg. Daten"));
        for (const ReportChainStep& step : reportChain()) {
            if (step.subtitle)
                subtitleStep(QString::fromUtf8(step.subtitle));
            step.run(*this, m_lists);
        }
        // Each workbook's protocol carries it: the lists are read with this engine's measures.
        for (const QString& notice : ExcelHandler::EngineNotices()) {
            m_protocol.append(QString());
            m_protocol.append(notice);
        }
        // Hidden sheets shown by the general report are no change of the user's: closing the
        // engine's window must not ask to save.
        application().get(QStringLiteral("ActiveWorkbook")).put(QStringLiteral("Saved"), true);
    } catch (...) {
        // A report's failure ends the analysis; the dialog must not stay up, it would refuse
        // every later command.
        endProgress();
        throw;
    }
    endProgress();
}

void WorkbookCommands::startProgress(const QString& title, const QString& subtitle, int capacity) {
    m_iFortschrittsfaktor = 5;
    m_iProgressCnt = 0;
    m_host.progress().start(title, subtitle, m_iFortschrittsfaktor * capacity + 2);
}

void WorkbookCommands::endProgress() {
    m_host.progress().end();
}

void WorkbookCommands::subtitleStep(const QString& subtitle) {
    if (m_host.progress().isRunning())
        m_host.progress().setSubtitle(subtitle);
    progressStep();
}

void WorkbookCommands::progressStep() {
    ProgressDisplay& progress = m_host.progress();
    if (!progress.isRunning())
        return;
    ++m_iProgressCnt;
    progress.setDone(m_iProgressCnt * m_iFortschrittsfaktor + 1);
}

void WorkbookCommands::menuCloseClick() {
    run([this] {
        if (!m_lExcelInit)
            return;
        const TWorkbookState state = m_host.workbookState();
        if (state == enLoaded || state == enShown) {
            ExcelHandler::CloseWorkbook(false);
            m_host.setWorkbookState(enNotLoaded);
        }
        ExcelHandler::SetExcelVisible(false);
    });
}

void WorkbookCommands::btnShowClick() {
    run([this] {
        if (!m_lExcelInit)
            return;
        switch (m_host.workbookState()) {
        case enNotLoaded:
            m_host.showError(QStringLiteral("Bitte Excel-Datei laden!"));
            break;
        case enLoaded:
            ExcelHandler::SetExcelVisible(true);
            m_host.setWorkbookState(enShown);
            try {
                application()
                    .get(QStringLiteral("ActiveWorkbook"))
                    .get(QStringLiteral("Sheets"))
                    .get(QStringLiteral("Item"), {1})
                    .call(QStringLiteral("Activate"));
                unprotectActiveSheet(2);
            } catch (const excel::AutomationError& e) {
                // The engine stays visible.
                m_protocol.exception(e.message());
                m_host.setWorkbookState(enLoaded);
            }
            break;
        case enShown:
            ExcelHandler::SetExcelVisible(false);
            m_host.setWorkbookState(enLoaded);
            break;
        }
    });
}

bool WorkbookCommands::activateSheet(const QString& sheetName) {
    bool activated = true;
    const bool engineAnswered = run([this, &sheetName, &activated] {
        if (!m_lExcelInit || m_host.workbookState() != enShown)
            return;
        try {
            const QString active = application()
                                       .get(QStringLiteral("ActiveWorkbook"))
                                       .get(QStringLiteral("ActiveSheet"))
                                       .get(QStringLiteral("Name"))
                                       .toString();
            // Case matters: an active sheet is not unprotected and re-outlined again.
            if (active == sheetName)
                return;
            m_host.clearHighlight();
            application()
                .get(QStringLiteral("ActiveWorkbook"))
                .get(QStringLiteral("Sheets"))
                .get(QStringLiteral("Item"), {sheetName})
                .call(QStringLiteral("Activate"));
            unprotectActiveSheet(3);
        } catch (const excel::AutomationError& e) {
            m_protocol.exception(e.message());
            ExcelHandler::SetExcelVisible(false);
            m_host.setWorkbookState(enLoaded);
            activated = false;
        }
    });
    return engineAnswered && activated;
}

// A wrong password or an outline that cannot be shown is reported, and the command goes on.
// Both are our changes, not the user's: a workbook saved before is saved after.
void WorkbookCommands::unprotectActiveSheet(int levels) {
    const Variant workbook = application().get(QStringLiteral("ActiveWorkbook"));
    const bool saved = workbook.get(QStringLiteral("Saved")).toBool();
    try {
        const Variant sheet = workbook.get(QStringLiteral("ActiveSheet"));
        sheet.call(QStringLiteral("Unprotect"), {m_host.pagePassword()});
        sheet.get(QStringLiteral("Outline")).call(QStringLiteral("ShowLevels"), {levels, levels});
    } catch (const excel::AutomationError&) {
        m_protocol.fehler(kBlattschutz);
    }
    if (saved)
        workbook.put(QStringLiteral("Saved"), true);
}

void WorkbookCommands::clearInfos() {
    m_protocol.clear();
    m_lists.clear();
    m_cellListsRun.clear();
}

void WorkbookCommands::runCellList(const ListDescription& description) {
    ::runCellList(description, *this, m_host.progress(), m_lists[description.id]);
    m_cellListsRun.insert(description.id);
}

bool WorkbookCommands::runMissingCellLists() {
    return run([this] {
        for (const ListDescription& description : listDescriptions()) {
            if (description.cellWalk && !m_cellListsRun.count(description.id))
                runCellList(description);
        }
    });
}

excel::Variant WorkbookCommands::application() const {
    return ExcelHandler::ExcelApplication();
}

QString WorkbookCommands::pagePassword() const {
    return m_host.pagePassword();
}

TWorkbookState WorkbookCommands::workbookState() const {
    return m_host.workbookState();
}

// The frame stays within the part of the sheet the engine's window shows: a whole-column range
// would otherwise make a frame a million pixels high, and nothing is drawn for an item out of
// sight.
void WorkbookCommands::highlightArea(int top, int left, int width, int height) {
    const Variant window = application().get(QStringLiteral("ActiveWindow"));
    const Variant pane = window.get(QStringLiteral("ActivePane"));
    const Variant& on = isAbsent(pane) ? window : pane;
    const auto y = [&on](double points) {
        return on.call(QStringLiteral("PointsToScreenPixelsY"), {points}).toInt();
    };
    const auto x = [&on](double points) {
        return on.call(QStringLiteral("PointsToScreenPixelsX"), {points}).toInt();
    };
    const int sTop = y(top);
    const int sLeft = x(left);
    const int sBottom = y(lastOf(top, height));
    const int sRight = x(lastOf(left, width));
    ScreenSpan rows{sTop, sBottom};
    ScreenSpan columns{sLeft, sRight};
    if (const std::optional<Variant> shown = visibleCells(on)) {
        const double shownTop = shown->get(QStringLiteral("Top")).toDouble();
        const double shownLeft = shown->get(QStringLiteral("Left")).toDouble();
        const ScreenSpan shownRows{
            y(shownTop), y(shownTop + shown->get(QStringLiteral("Height")).toDouble()) - 1};
        const ScreenSpan shownColumns{
            x(shownLeft), x(shownLeft + shown->get(QStringLiteral("Width")).toDouble()) - 1};
        if (shownRows.last < shownRows.first || shownColumns.last < shownColumns.first ||
            !rows.meets(shownRows) || !columns.meets(shownColumns)) {
            m_host.clearHighlight();
            return;
        }
        rows = rows.within(shownRows);
        columns = columns.within(shownColumns);
    }
    m_host.drawHighlight(rows.first, columns.first, rows.last, columns.last);
}
