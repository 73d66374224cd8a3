#include "WorkbookCommands.h"

#include "AutomationError.h"
#include "CommandHost.h"
#include "ExcelHandler.h"
#include "ProgressDisplay.h"
#include "ReportChain.h"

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
    run([this] {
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
        const std::optional<QString> path = m_host.chooseWorkbookFile();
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
        if (!ExcelHandler::NewWorkbook())
            return;
        // The engine opens the file without running its macros or updating its links.
        if (!ExcelHandler::OpenWorkbook(path))
            return;
        clearInfos();
        m_host.setWorkbookState(enLoaded);
        m_host.selectTab(0);
        analyse();
        opened = true;
    });
    return answered && opened;
}

void WorkbookCommands::analyse() {
    startProgress(QStringLiteral("Workbook analysieren"), QStringLiteral("Allg. Daten"), 2000);
    try {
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
void WorkbookCommands::unprotectActiveSheet(int levels) {
    try {
        const Variant sheet =
            application().get(QStringLiteral("ActiveWorkbook")).get(QStringLiteral("ActiveSheet"));
        sheet.call(QStringLiteral("Unprotect"), {m_host.pagePassword()});
        sheet.get(QStringLiteral("Outline")).call(QStringLiteral("ShowLevels"), {levels, levels});
    } catch (const excel::AutomationError&) {
        m_protocol.fehler(kBlattschutz);
    }
}

void WorkbookCommands::clearInfos() {
    m_protocol.clear();
    m_lists.clear();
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

void WorkbookCommands::highlightArea(int top, int left, int width, int height) {
    const Variant window = application().get(QStringLiteral("ActiveWindow"));
    const Variant pane = window.get(QStringLiteral("ActivePane"));
    const Variant& on = isAbsent(pane) ? window : pane;
    const auto y = [&on](int points) {
        return on.call(QStringLiteral("PointsToScreenPixelsY"), {points}).toInt();
    };
    const auto x = [&on](int points) {
        return on.call(QStringLiteral("PointsToScreenPixelsX"), {points}).toInt();
    };
    const int sTop = y(top);
    const int sLeft = x(left);
    const int sBottom = y(lastOf(top, height));
    const int sRight = x(lastOf(left, width));
    m_host.drawHighlight(sTop, sLeft, sBottom, sRight);
}
