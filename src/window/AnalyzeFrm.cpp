#include "AnalyzeFrm.h"

#include "AutomationError.h"
#include "Common.h"
#include "DifferencesTab.h"
#include "ExcelHandler.h"
#include "FormelnList.h"
#include "HandlerGuard.h"
#include "HighlightOverlay.h"
#include "InventoryExport.h"
#include "LampPictures.h"
#include "ListDescriptions.h"
#include "ListFilterBar.h"
#include "LoadedComparison.h"
#include "ParserForm.h"
#include "ProtocolMemo.h"
#include "RadioGroup.h"
#include "ReportListView.h"
#include "RunGuard.h"
#include "ScreenHighlight.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <thread>

namespace {

// Where the window stands before its first showing moves it to the right edge of the screen.
constexpr int kDesignedTop = 40;
constexpr QSize kDesignedClientSize(800, 600);
// Room for the top strip, the tab captions and a few rows of a list.
constexpr QSize kMinimumSize(640, 420);

QFont tahoma(int pixelSize, bool bold = false) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QLabel* makeLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QLabel* makeTitle(const QString& text, const char* name, QWidget* parent) {
    QLabel* label = makeLabel(text, name, parent);
    label->setFont(tahoma(16));
    return label;
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

QLabel* makeLongRunWarning(const char* name, QWidget* parent) {
    QLabel* label = makeLabel(QStringLiteral("Achtung: Dauert länger!"), name, parent);
    label->setFont(tahoma(13));
    setTextColor(label, Qt::red);
    return label;
}

QLineEdit* makeFileNameEdit(const char* name, QRect geometry, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0)); // silver
    edit->setPalette(palette);
    edit->setGeometry(geometry);
    return edit;
}

QLabel* makeLamp(Lamp lamp, const char* name, const QString& hint, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setPixmap(lampPixmap(lamp));
    label->setToolTip(hint);
    // Only a picture source for the status button, never shown itself.
    label->hide();
    return label;
}

RadioGroup* makeSortGroup(const char* name, const QStringList& items, QWidget* parent) {
    auto* group = new RadioGroup(QStringLiteral("Sortierung"), items, parent);
    group->setObjectName(QLatin1String(name));
    return group;
}

ReportListView* makeList(const char* name, ReportList& list, QWidget* parent) {
    auto* view = new ReportListView(list, parent);
    view->setObjectName(QLatin1String(name));
    return view;
}

QMenu* makePopup(const char* menuName, ReportListView* view, QAction* entry) {
    auto* menu = new QMenu(view);
    menu->setObjectName(QLatin1String(menuName));
    menu->addAction(entry);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, menu,
                     [view, menu](QPoint at) { menu->popup(view->viewport()->mapToGlobal(at)); });
    return menu;
}

QPushButton* makeLongRunButton(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // 145 pixels wide as designed, wider where the font needs it.
    button->setFixedSize(qMax(145, button->sizeHint().width()), 33);
    return button;
}

// A list tab: its title, an optional button with its warning under it, and the sort group in a
// strip across the top; the list fills the rest.
QWidget* makeListTab(QWidget* page, const char* pageName, QLabel* title, QWidget* buttonColumn,
                     RadioGroup* sort, ReportListView* list) {
    auto* filter = new ListFilterBar(*list, page);
    filter->field()->setObjectName(list->objectName() + QStringLiteral("Filter"));
    filter->count()->setObjectName(list->objectName() + QStringLiteral("Zeilen"));
    page->setObjectName(QLatin1String(pageName));
    auto* strip = new QHBoxLayout;
    strip->setSpacing(16);
    title->setMinimumWidth(130);
    title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    strip->addWidget(title, 0, Qt::AlignTop);
    if (buttonColumn)
        strip->addWidget(buttonColumn, 0, Qt::AlignTop);
    strip->addWidget(sort, 0, Qt::AlignTop);
    strip->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(strip);
    layout->addWidget(filter);
    layout->addWidget(list, 1);
    return page;
}

QWidget* makeButtonColumn(QPushButton* button, QLabel* warning) {
    auto* column = new QWidget(button->parentWidget());
    button->setParent(column);
    warning->setParent(column);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(button);
    layout->addWidget(warning);
    return column;
}

// Fills the parser window with a formula's tokens and shows it; an empty text leaves the
// window hidden and its error to the handler's guard.
void showParsed(TFrmParser* parser, const std::optional<QString>& formula) {
    if (!parser || !formula)
        return;
    parser->doParseFormel(*formula);
    parser->show();
    parser->raise();
    parser->activateWindow();
}

// How long a hint of a double click stays in the status bar.
constexpr int kHintMilliseconds = 10000;

const QString kProgramTitle = QStringLiteral("Mappenlupe – Excel-Arbeitsmappen analysieren");
const QString kRecentKey = QStringLiteral("zuletztGeoeffnet");
constexpr int kRecentCount = 8;

// A local workbook file among the dropped URLs.
std::optional<QString> droppedWorkbook(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return std::nullopt;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() &&
            url.toLocalFile().endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
            return url.toLocalFile();
    }
    return std::nullopt;
}

// A protocol line the user must not overlook.
bool isErrorLine(const QString& text) {
    return text.contains(QStringLiteral(" - Fehler: ")) ||
           text.contains(QStringLiteral(" - Exception: "));
}

} // namespace

TAnalyzeForm::TAnalyzeForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("AnalyzeForm"));
    setWindowTitle(kProgramTitle);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);
    buildMenu();
    buildStatusBar();
    buildTopStrip(client);

    PageControlMain = new QTabWidget(client);
    PageControlMain->setObjectName(QStringLiteral("PageControlMain"));
    PageControlMain->addTab(buildTabAllg(), QStringLiteral("Allg."));
    for (const ListDescription& list : listDescriptions())
        buildListTab(list);
    // Shown once there are differences to show.
    m_differencesTab = new DifferencesTab;
    PageControlMain->setTabVisible(
        PageControlMain->addTab(m_differencesTab, QStringLiteral("Unterschiede")), false);

    // All formats the engine opens first, then each one.
    const QStringList workbookFilters = {
        QStringLiteral("Alle Arbeitsmappen (*.xls *.xlsx *.xlsm *.xlsb *.ods)"),
        QStringLiteral("Excel Dokumente (*.xls)"), QStringLiteral("Excel-Arbeitsmappen (*.xlsx)"),
        QStringLiteral("Excel-Arbeitsmappen mit Makros (*.xlsm)"),
        QStringLiteral("Excel-Binärarbeitsmappen (*.xlsb)"),
        QStringLiteral("OpenDocument-Tabellen (*.ods)")};
    OpenDialogExcelDok = new QFileDialog(this);
    OpenDialogExcelDok->setObjectName(QStringLiteral("OpenDialogExcelDok"));
    OpenDialogExcelDok->setNameFilters(workbookFilters);
    OpenDialogExcelDok->setFileMode(QFileDialog::ExistingFile);
    // The other side of a comparison may also be an inventory the program wrote.
    OpenDialogVergleich = new QFileDialog(this);
    OpenDialogVergleich->setObjectName(QStringLiteral("OpenDialogVergleich"));
    OpenDialogVergleich->setWindowTitle(QStringLiteral("Vergleichen mit"));
    OpenDialogVergleich->setNameFilters(
        QStringList{
            QStringLiteral("Arbeitsmappen und Inventare (*.xls *.xlsx *.xlsm *.xlsb *.ods *.json)")} +
        workbookFilters + QStringList{QStringLiteral("Inventare (*.json)")});
    OpenDialogVergleich->setFileMode(QFileDialog::ExistingFile);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(100);
    m_overlay = new HighlightOverlay(this);
    m_highlight = std::make_unique<ScreenHighlight>(*Timer, *m_overlay);

    connectSignals();
    client->installEventFilter(this);
    resize(kDesignedClientSize.width(), kDesignedClientSize.height() +
                                            menuBar()->sizeHint().height() +
                                            statusBar()->sizeHint().height());
    setMinimumSize(kMinimumSize);
    setAcceptDrops(true);
    move(x(), kDesignedTop);

    InitStatusLamps(ImageLedRedOn, ImageLedYellowOn, ImageLedGreenOn);
    ExcelHandler::ResetExcel();
}

// The views go before the lists and the protocol they show.
TAnalyzeForm::~TAnalyzeForm() {
    delete takeCentralWidget();
}

void TAnalyzeForm::buildMenu() {
    QMenu* menuDatei = menuBar()->addMenu(QStringLiteral("&Datei"));
    menuDatei->setObjectName(QStringLiteral("menuDatei"));
    menuOpen = menuDatei->addAction(QStringLiteral("&Öffnen"));
    menuOpen->setObjectName(QStringLiteral("menuOpen"));
    menuOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    menuRecent = menuDatei->addMenu(QStringLiteral("&Zuletzt geöffnet"));
    menuRecent->setObjectName(QStringLiteral("menuRecent"));
    menuClose = menuDatei->addAction(QStringLiteral("Schliessen"));
    menuClose->setObjectName(QStringLiteral("menuClose"));
    menuClose->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    menuCompare = menuDatei->addAction(QStringLiteral("Vergleichen mit…"));
    menuCompare->setObjectName(QStringLiteral("menuCompare"));
    menuCompare->setToolTip(QStringLiteral(
        "Die geladene Arbeitsmappe (alt) mit einer anderen Arbeitsmappe oder einem Inventar (neu) "
        "vergleichen"));
    menuCompare->setEnabled(false);
    menuDatei->addSeparator();
    menuExportJson = menuDatei->addAction(QStringLiteral("Exportieren als JSON-Datei…"));
    menuExportJson->setObjectName(QStringLiteral("menuExportJson"));
    menuExportCsv = menuDatei->addAction(QStringLiteral("Exportieren als CSV-Dateien…"));
    menuExportCsv->setObjectName(QStringLiteral("menuExportCsv"));
    menuExportCsvForExcel =
        menuDatei->addAction(QStringLiteral("Exportieren als CSV-Dateien für Excel…"));
    menuExportCsvForExcel->setObjectName(QStringLiteral("menuExportCsvForExcel"));
    menuExportCsvForExcel->setToolTip(
        QStringLiteral("Semikolon als Trennzeichen, UTF-8 mit BOM: ein deutsches Excel öffnet "
                       "sie mit einem Doppelklick"));
    menuExportXlsx = menuDatei->addAction(QStringLiteral("Exportieren als Excel-Arbeitsmappe…"));
    menuExportXlsx->setObjectName(QStringLiteral("menuExportXlsx"));
    menuDatei->addSeparator();
    menuEnde = menuDatei->addAction(QStringLiteral("Ende"));
    menuEnde->setObjectName(QStringLiteral("menuEnde"));
    menuEnde->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    showRecent();

    QMenu* menuHilfe = menuBar()->addMenu(QStringLiteral("&Hilfe"));
    menuHilfe->setObjectName(QStringLiteral("menuHilfe"));
    menuAbout = menuHilfe->addAction(QStringLiteral("Über &Mappenlupe"));
    menuAbout->setObjectName(QStringLiteral("menuAbout"));
}

// The protocol's last line, and a lasting hint once it got an error line, until the next
// workbook empties it.
void TAnalyzeForm::buildStatusBar() {
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    m_errorHint =
        new QLabel(QStringLiteral("Fehler im Protokoll – siehe Reiter „Allg.“"), statusBar());
    m_errorHint->setObjectName(QStringLiteral("lblProtokollFehler"));
    setTextColor(m_errorHint, Qt::red);
    m_errorHint->hide();
    statusBar()->addPermanentWidget(m_errorHint);
    connect(&protocol(), &Protocol::appended, this, &TAnalyzeForm::showInStatusBar);
    connect(&protocol(), &Protocol::cleared, this, [this] {
        statusBar()->clearMessage();
        m_errorHint->hide();
    });
}

void TAnalyzeForm::showInStatusBar(const QString& protocolText) {
    const QStringList lines = protocolText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!lines.isEmpty())
        statusBar()->showMessage(lines.last().trimmed());
    if (isErrorLine(protocolText))
        m_errorHint->show();
}

void TAnalyzeForm::buildTopStrip(QWidget* client) {
    btnShow = new QToolButton(client);
    btnShow->setObjectName(QStringLiteral("btnShow"));
    btnShow->setGeometry(4, 6, 60, 26);
    btnShow->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnShow->setText(QStringLiteral("Excel"));
    btnShow->setIcon(QIcon(lampPixmap(Lamp::Off)));
    btnShow->setIconSize(QSize(16, 15));
    btnShow->setToolTip(QStringLiteral("Excel-Workbook anzeigen"));

    ImageLedRedOn =
        makeLamp(Lamp::Red, "ImageLedRedOn", QStringLiteral("Kein Excel-Workbook geladen"), client);
    ImageLedYellowOn = makeLamp(Lamp::Yellow, "ImageLedYellowOn",
                                QStringLiteral("Excel-Workbook geladen"), client);
    ImageLedGreenOn = makeLamp(Lamp::Green, "ImageLedGreenOn",
                               QStringLiteral("Excel-Workbook wird angezeigt"), client);

    txfFileName = makeFileNameEdit("txfFileName", {70, 8, 148, 22}, client);
    txfFullFileName = makeFileNameEdit("txfFullFileName", {224, 8, 329, 22}, client);
}

QWidget* TAnalyzeForm::buildTabAllg() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetAllg"));

    auto* panel = new QFrame(page);
    panel->setObjectName(QStringLiteral("panelAllg"));
    QLabel* title =
        makeTitle(QStringLiteral("Allgemeine Excel-Informationen"), "lblAllgTitel", panel);
    QLabel* note =
        makeLabel(QStringLiteral("Damit auch Informationen zu den VBA-Makros wemittelt werden\n"
                                 "können, ist im Vertrauungsstellungscenter die Einstellung für\n"
                                 "die Makros folgendermassen einzustellen: \n"
                                 "- Zugriff auf das VBA-Objektmodell vertrauen."),
                  "lblVBAHinweis", panel);
    QLabel* copyWarning = makeLabel(QStringLiteral("Achtung: Nur auf eine Kopie arbeiten!"),
                                    "lblKopieWarnung", panel);
    QFont bold = copyWarning->font();
    bold.setBold(true);
    copyWarning->setFont(bold);
    setTextColor(copyWarning, Qt::red);
    QLabel* tested = makeLabel(QStringLiteral("Getestet unter Excel2007 und mit xls-Dateien!"),
                               "lblGetestet", panel);
    tested->setFont(bold);
    setTextColor(tested, Qt::blue);
    QLabel* passwordLabel =
        makeLabel(QStringLiteral("Blattschutzpasswort:"), "lblPagePassword", panel);
    txfPagePassword = new QLineEdit(panel);
    txfPagePassword->setObjectName(QStringLiteral("txfPagePassword"));
    txfPagePassword->setEchoMode(QLineEdit::Password);
    txfPagePassword->setFixedWidth(160);
    passwordLabel->setBuddy(txfPagePassword);

    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(24);
    grid->addWidget(title, 0, 0, 1, 2);
    grid->addWidget(note, 1, 0, 4, 1, Qt::AlignTop);
    grid->addWidget(copyWarning, 1, 1);
    grid->addWidget(tested, 2, 1);
    grid->addWidget(passwordLabel, 3, 1, Qt::AlignBottom);
    grid->addWidget(txfPagePassword, 4, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);

    auto* memo = new ProtocolMemo(m_commands.protocol(), page);
    memo->setObjectName(QStringLiteral("txaProt"));
    txaProt = memo;

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(panel);
    layout->addWidget(txaProt, 1);
    return page;
}

// The widgets come in the designed order, which is also the order of the focus chain.
void TAnalyzeForm::buildListTab(const ListDescription& d) {
    auto* page = new QWidget;
    ReportList& list = m_commands.lists()[d.id];
    QPushButton* run = nullptr;
    QWidget* buttons = nullptr;
    if (d.cellWalk) {
        run = makeLongRunButton(d.runTitle, d.window.runButton, page);
        buttons = makeButtonColumn(run, makeLongRunWarning(d.window.runWarning, page));
    }
    RadioGroup* sort = makeSortGroup(d.window.sortGroup, d.sortOrders, page);
    ReportListView* view = makeList(d.window.view, list, page);
    m_views.push_back(view);
    QAction* parse = nullptr;
    if (d.parseColumn >= 0) {
        parse = new QAction(d.parseCaption, this);
        parse->setObjectName(QLatin1String(d.window.parseAction));
        makePopup(d.window.popupMenu, view, parse);
    }
    PageControlMain->addTab(makeListTab(page, d.window.tab,
                                        makeTitle(d.title, d.window.title, page), buttons, sort,
                                        view),
                            d.tabCaption);

    if (run) {
        connect(run, &QPushButton::clicked, this, command([this, &d] {
                    m_commands.runCellList(d);
                    fitColumns();
                }));
    }
    // A double click or Enter.
    if (d.locate) {
        const auto locate =
            handler([this, &d, &list, view] { d.locate(m_commands, list, view->selectedRow()); });
        connect(view, &QAbstractItemView::doubleClicked, this, locate);
        connect(view, &ReportListView::rowEntered, this, locate);
    }
    if (parse) {
        connect(parse, &QAction::triggered, this, handler([this, &d, &list, view] {
                    showParsed(m_parser, formulaToParse(m_commands, list, view->selectedRow(),
                                                        d.parseColumn));
                }));
    }
    connect(sort, &RadioGroup::itemClicked, this,
            handler([&d, &list, sort] { list.sort(d.sortKey(sort->itemIndex())); }));
}

void TAnalyzeForm::connectSignals() {
    connect(menuOpen, &QAction::triggered, this, command(&TAnalyzeForm::menuOpenClick));
    connect(menuClose, &QAction::triggered, this, command(&TAnalyzeForm::menuCloseClick));
    connect(menuExportJson, &QAction::triggered, this, command(&TAnalyzeForm::menuExportJsonClick));
    connect(menuExportCsv, &QAction::triggered, this, command(&TAnalyzeForm::menuExportCsvClick));
    connect(menuExportCsvForExcel, &QAction::triggered, this,
            command(&TAnalyzeForm::menuExportCsvForExcelClick));
    connect(menuExportXlsx, &QAction::triggered, this, command(&TAnalyzeForm::menuExportXlsxClick));
    connect(menuCompare, &QAction::triggered, this, command(&TAnalyzeForm::menuCompareClick));
    const auto locate = handler(&TAnalyzeForm::locateDifferenceRow);
    connect(m_differencesTab->view(), &QAbstractItemView::doubleClicked, this, locate);
    connect(m_differencesTab->view(), &ReportListView::rowEntered, this, locate);
    // The differences belong to the workbook they were found for.
    connect(&protocol(), &Protocol::cleared, this, [this] {
        m_differencesTab->clear();
        PageControlMain->setTabVisible(PageControlMain->indexOf(m_differencesTab), false);
    });
    connect(menuEnde, &QAction::triggered, this, handler(&TAnalyzeForm::menuEndeClick));
    connect(menuAbout, &QAction::triggered, this, handler(&TAnalyzeForm::showAbout));
    connect(btnShow, &QToolButton::clicked, this, command(&TAnalyzeForm::btnShowClick));

    connect(Timer, &QTimer::timeout, this, handler(&TAnalyzeForm::TimerTimer));
}

std::function<void()> TAnalyzeForm::handler(std::function<void()> body) {
    return [this, body] { runGuarded(this, [this, &body] { m_commands.run(body); }); };
}

std::function<void()> TAnalyzeForm::handler(Handler h) {
    return handler([this, h] { (this->*h)(); });
}

std::function<void()> TAnalyzeForm::command(std::function<void()> body) {
    return [this, body] {
        if (RunBlocksCommands()) {
            QApplication::beep();
            return;
        }
        runGuarded(this, [this, &body] { m_commands.run(body); });
    };
}

std::function<void()> TAnalyzeForm::command(Handler h) {
    return command([this, h] { (this->*h)(); });
}

void TAnalyzeForm::protFehler(const QString& i_sText) {
    protocol().fehler(i_sText);
}

void TAnalyzeForm::protException(const QString& i_sText) {
    protocol().exception(i_sText);
}

void TAnalyzeForm::selectTab(int i_iIndex) {
    PageControlMain->setCurrentIndex(i_iIndex);
}

void TAnalyzeForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_lFirstShowDone)
        return;
    m_lFirstShowDone = true;
    runGuarded(this, [this] { FormShow(); });
}

// The connect runs once the window is on screen: starting the engine takes a second or two, and
// the window should not stand there unpainted meanwhile.
void TAnalyzeForm::FormShow() {
    selectTab(0);
    setWorkbookState(enNotLoaded);
    placeAtRightEdge();
    QTimer::singleShot(0, this, handler(&TAnalyzeForm::connectExcel));
}

// 5 pixels from the right edge of the screen. The frame's width is known only once the window
// manager has framed the window, so the connect step places it once more.
void TAnalyzeForm::placeAtRightEdge() {
    if (const QScreen* s = screen())
        move(s->geometry().width() - frameGeometry().width() - 5, y());
}

void TAnalyzeForm::connectExcel() {
    placeAtRightEdge();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool connected = m_commands.connectExcel();
    QApplication::restoreOverrideCursor();
    if (connected) {
        if (!m_startFile.isEmpty())
            QTimer::singleShot(0, this, command(&TAnalyzeForm::openStartFile));
        return;
    }
    QString text = QStringLiteral("Excel ist nicht korrekt installiert!");
    const QString reason = ExcelHandler::LastConnectError();
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    QMessageBox::critical(this, QStringLiteral("Fehler"), text);
}

void TAnalyzeForm::closeEvent(QCloseEvent* event) {
    if (RunBlocksCommands()) {
        QApplication::beep();
        event->ignore();
        return;
    }
    runGuarded(this, [this] { Form1Close(); });
    QMainWindow::closeEvent(event);
}

// The frame goes with the window rather than staying on the screen.
void TAnalyzeForm::Form1Close() {
    Timer->stop();
    m_highlight->clearHighlight();
    m_commands.quitExcel();
}

bool TAnalyzeForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        FormResize();
    return QMainWindow::eventFilter(watched, event);
}

// The tabs fill the client area below the status button, 5 pixels under it.
void TAnalyzeForm::FormResize() {
    const QWidget* client = centralWidget();
    const int top = btnShow->height() + 5;
    PageControlMain->setGeometry(0, top, client->width(), client->height() - top);
}

void TAnalyzeForm::menuEndeClick() {
    close();
}

void TAnalyzeForm::menuOpenClick() {
    openWorkbook(QString());
}

void TAnalyzeForm::openWorkbook(const QString& path) {
    m_commands.openInstead(path.isEmpty() ? std::nullopt : std::optional<QString>(path));
    fitColumns();
    if (m_workbookState != enNotLoaded)
        rememberRecent(txfFullFileName->text());
}

void TAnalyzeForm::fitColumns() {
    for (ReportListView* view : m_views)
        view->fitColumns();
}

// Under "&Datei", newest first; files gone since are left out.
void TAnalyzeForm::rememberRecent(const QString& path) {
    QSettings settings;
    QStringList recent = settings.value(kRecentKey).toStringList();
    recent.removeAll(path);
    recent.prepend(path);
    settings.setValue(kRecentKey, recent.mid(0, kRecentCount));
    showRecent();
}

void TAnalyzeForm::showRecent() {
    menuRecent->clear();
    int number = 0;
    for (const QString& path : QSettings().value(kRecentKey).toStringList()) {
        if (!QFileInfo::exists(path))
            continue;
        QAction* entry = menuRecent->addAction(
            QStringLiteral("&%1 %2").arg(++number).arg(QDir::toNativeSeparators(path)));
        connect(entry, &QAction::triggered, this, command([this, path] { openWorkbook(path); }));
    }
    menuRecent->setEnabled(number > 0);
}

void TAnalyzeForm::showAbout() {
    QString engine = QStringLiteral("keine verbunden");
    if (excelInit()) {
        try {
            const excel::Variant app = ExcelHandler::ExcelApplication();
            engine = QStringLiteral("%1 %2").arg(app.get(QStringLiteral("Name")).toString(),
                                                 app.get(QStringLiteral("Version")).toString());
        } catch (const excel::AutomationError&) {
            engine = QStringLiteral("unbekannt");
        }
    }
    QMessageBox::about(
        this, QStringLiteral("Über Mappenlupe"),
        QStringLiteral("<h3>Mappenlupe %1</h3>"
                       "<p>Inventur von Excel-Arbeitsmappen: Namen, VBA, Steuerelemente, Shapes, "
                       "Charts, Formeln und Validationen.</p>"
                       "<p>Tabellenkalkulation: %2<br>Qt %3</p>")
            .arg(QString::fromLatin1(MAPPENLUPE_VERSION), engine.toHtmlEscaped(),
                 QString::fromLatin1(qVersion())));
}

void TAnalyzeForm::dragEnterEvent(QDragEnterEvent* event) {
    if (droppedWorkbook(event->mimeData()) && !RunBlocksCommands())
        event->acceptProposedAction();
}

void TAnalyzeForm::dropEvent(QDropEvent* event) {
    const std::optional<QString> path = droppedWorkbook(event->mimeData());
    if (!path)
        return;
    event->acceptProposedAction();
    // After the drop has ended: the open runs its own event loops.
    QTimer::singleShot(0, this, command([this, file = QFileInfo(*path).absoluteFilePath()] {
                           openWorkbook(file);
                       }));
}

void TAnalyzeForm::menuCloseClick() {
    m_commands.menuCloseClick();
}

void TAnalyzeForm::openStartFile() {
    openWorkbook(m_startFile);
}

void TAnalyzeForm::menuExportJsonClick() {
    exportLists(ExportFormat::Json);
}

void TAnalyzeForm::menuExportCsvClick() {
    exportLists(ExportFormat::Csv);
}

void TAnalyzeForm::menuExportCsvForExcelClick() {
    exportLists(ExportFormat::CsvForExcel);
}

void TAnalyzeForm::menuExportXlsxClick() {
    exportLists(ExportFormat::Xlsx);
}

void TAnalyzeForm::exportLists(ExportFormat format) {
    if (workbookState() == enNotLoaded) {
        showError(QStringLiteral("Bitte Excel-Datei laden!"));
        return;
    }
    const QString file = txfFullFileName->text();
    exportInventory(this, format, file, [this, &file]() -> std::optional<Inventory> {
        // The lists a button fills belong to every export, also when it was not pressed.
        if (!m_commands.runMissingCellLists())
            return std::nullopt;
        return Inventory{file, QString(), protocol().lines(), m_commands.lists()};
    });
}

// Enabled only while a workbook is loaded.
void TAnalyzeForm::menuCompareClick() {
    const QString loaded = txfFullFileName->text();
    OpenDialogVergleich->setDirectory(QFileInfo(loaded).absolutePath());
    if (OpenDialogVergleich->exec() != QDialog::Accepted ||
        OpenDialogVergleich->selectedFiles().isEmpty())
        return;
    const QString other = OpenDialogVergleich->selectedFiles().first();
    // The old side is the whole inventory, also the lists a button fills.
    if (!m_commands.runMissingCellLists())
        return;
    fitColumns();
    clearHighlight();
    const Comparison comparison = compareWithLoaded(
        Inventory{loaded, QString(), protocol().lines(), m_commands.lists()}, other, *this);
    if (!comparison.error.isEmpty()) {
        QString reason = comparison.error;
        if (comparison.engineLost) {
            setWorkbookState(enNotLoaded);
            reason += QStringLiteral(" Die geladene Arbeitsmappe ist nicht mehr geöffnet; bitte "
                                     "erneut öffnen.");
        }
        const QString text = QStringLiteral("Vergleich mit „%1“ nicht möglich: %2")
                                 .arg(QDir::toNativeSeparators(other), reason);
        protFehler(text);
        showError(text);
        return;
    }
    m_differencesTab->showComparison(comparison.differences, loaded, other);
    const int tab = PageControlMain->indexOf(m_differencesTab);
    PageControlMain->setTabVisible(tab, true);
    selectTab(tab);
}

void TAnalyzeForm::locateDifferenceRow() {
    const int row = m_differencesTab->view()->selectedRow();
    if (row < 0)
        return;
    const std::optional<QString> hint = locateDifference(
        m_commands, m_commands.lists(), m_differencesTab->differences().target(row));
    if (hint)
        statusBar()->showMessage(*hint, kHintMilliseconds);
}

void TAnalyzeForm::btnShowClick() {
    m_commands.btnShowClick();
}

void TAnalyzeForm::TimerTimer() {
    m_highlight->TimerTimer();
}

std::optional<QString> TAnalyzeForm::chooseWorkbookFile() {
    if (OpenDialogExcelDok->exec() != QDialog::Accepted)
        return std::nullopt;
    return OpenDialogExcelDok->selectedFiles().value(0);
}

void TAnalyzeForm::showError(const QString& text) {
    QMessageBox::critical(this, QStringLiteral("Fehler"), text);
}

TWorkbookState TAnalyzeForm::workbookState() const {
    return m_workbookState;
}

// The lamp shows the state; the state itself is kept here, not read back from the lamp's hint.
void TAnalyzeForm::setWorkbookState(TWorkbookState state) {
    SetWorkbookState(btnShow, state);
    m_workbookState = state;
    menuCompare->setEnabled(state != enNotLoaded);
    setWindowTitle(state == enNotLoaded ? kProgramTitle
                                        : txfFileName->text() + QStringLiteral(" – Mappenlupe"));
}

void TAnalyzeForm::showFileNames(const QString& fileName, const QString& fullFileName) {
    txfFileName->setText(fileName);
    txfFullFileName->setText(fullFileName);
}

QString TAnalyzeForm::pagePassword() const {
    return txfPagePassword->text();
}

// The work runs on a thread of its own while this one goes on painting. Input waits: no handler
// may call the engine meanwhile, the engine serves one caller at a time.
void TAnalyzeForm::waitFor(const std::function<void()>& work) {
    std::exception_ptr failure;
    QEventLoop waiting;
    std::thread worker([&work, &failure, &waiting] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

void TAnalyzeForm::drawHighlight(int top, int left, int bottom, int right) {
    m_highlight->drawHighlight(top, left, bottom, right);
}

void TAnalyzeForm::clearHighlight() {
    m_highlight->clearHighlight();
}
