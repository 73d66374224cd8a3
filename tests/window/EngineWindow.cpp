/*
 * Drives the analysis window against a real LibreOffice engine and checks what the screen shows.
 * EngineWindow installs a LibreOffice engine factory in ExcelHandler, shows a TAnalyzeForm and
 * waits until the form reports a connection; close() destroys the form and waits until no office
 * process listens on the pipe any more. The free helpers work the form's widgets by object name,
 * map sheet items to screen pixels through the engine's active pane, and compare a screenshot
 * taken while the highlight overlay shows with one taken after it has gone, to locate the red
 * frame, the cell cursor and selection handles. closeWindowTitled bypasses Qt and talks to the X
 * server through xcb.
 */
#include "EngineWindow.h"

#include "AnalyzeFrm.h"
#include "ExcelHandler.h"
#include "FileDialogAnswerer.h"
#include "HighlightOverlay.h"
#include "LibreOfficeEngine.h"
#include "MessageBoxCatcher.h"
#include "ReportListView.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <xcb/xcb.h>

namespace e2e {

namespace {

// Searches all descendants, not just direct children, and gives nullptr when no object of that
// type has the name; the helpers below use the result without checking it.
template <typename T> T* child(const QObject& form, const char* name) {
    return form.findChild<T*>(QLatin1String(name));
}

// Only exact 255,0,0 counts, so anti-aliased or blended pixels at a stroke's border are left out
// of the frame.
bool isFrameRed(QRgb pixel) {
    return qRed(pixel) == 255 && qGreen(pixel) == 0 && qBlue(pixel) == 0;
}

// The cell cursor: dark blue.
bool isCursor(QRgb pixel) {
    // Blue must exceed red by more than 60 while red and green both stay below 100: (20,40,200)
    // passes, (90,90,140) fails because 140 is not above 150.
    return qBlue(pixel) > qRed(pixel) + 60 && qRed(pixel) < 100 && qGreen(pixel) < 100;
}

// A selection handle's border: #3a3a38.
bool isHandle(QRgb pixel) {
    // Each channel must lie in 0x30..0x44, a band of about 10 either side of 0x3a, so slightly
    // shaded border pixels still match.
    const auto near = [](int value) { return value >= 0x30 && value <= 0x44; };
    return near(qRed(pixel)) && near(qGreen(pixel)) && near(qBlue(pixel));
}

// Tests the square of (2*tolerance+1)² pixels centred on the point, so tolerance 2 checks 25
// pixels; points off the image are skipped rather than read.
bool handleNear(const QImage& image, QPoint at, int tolerance) {
    for (int dy = -tolerance; dy <= tolerance; ++dy) {
        for (int dx = -tolerance; dx <= tolerance; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (image.rect().contains(p) && isHandle(image.pixel(p)))
                return true;
        }
    }
    return false;
}

// Tests a line of 2*tolerance+1 pixels: horizontal when acrossX, to cross a vertical edge,
// otherwise vertical, to cross a horizontal one.
bool cursorNear(const QImage& image, QPoint at, bool acrossX, int tolerance) {
    for (int d = -tolerance; d <= tolerance; ++d) {
        const QPoint p = acrossX ? at + QPoint(d, 0) : at + QPoint(0, d);
        if (image.rect().contains(p) && isCursor(image.pixel(p)))
            return true;
    }
    return false;
}

// Lets the X server and both programs finish painting.
void settle() {
    // Pending events are handled first; the 300 ms wait then gives the separate engine process and
    // the X server time to repaint.
    QCoreApplication::processEvents();
    QTest::qWait(300);
}

} // namespace

// Headless is the inverse of visible; the remaining options keep whatever defaults TestEngine
// gives them.
EngineWindow::EngineWindow(bool visible) {
    m_setup.options.headless = !visible;
    // A shown window makes the engine's first calls slow.
    m_setup.options.callTimeoutMs = 30000;
}

// The form is closed first, so the engine quits while this factory is still installed; clearing
// the factory afterwards means a later test does not connect to this engine.
EngineWindow::~EngineWindow() {
    close();
    ExcelHandler::SetEngineFactory(nullptr);
}

// The factory is installed before the form is created, so the form's connect goes to this engine.
// Waits up to 90 s for excelInit(); on timeout the reason comes from
// ExcelHandler::LastConnectError(), and a null error pointer just drops it.
bool EngineWindow::start(QString* error) {
    ExcelHandler::SetEngineFactory(
        std::make_shared<excel::LibreOfficeEngineFactory>(m_setup.options));
    m_form = std::make_unique<TAnalyzeForm>();
    m_form->show();
    // The window connects once it is on the screen.
    if (QTest::qWaitFor([this] { return m_form->excelInit(); }, 90000))
        return true;
    if (error)
        *error = ExcelHandler::LastConnectError();
    return false;
}

// Returns true straight away when there is no form, which includes a second call. Otherwise the
// form is destroyed and officeProcessesListening is polled for up to 20 s until no process is left
// on this pipe.
bool EngineWindow::close() {
    if (!m_form)
        return true;
    m_form->close();
    m_form.reset();
    return QTest::qWaitFor([this] { return officeProcessesListening(pipeName()) == 0; }, 20000);
}

// The lamp state is read from btnShow's tooltip rather than from an image.
QString lamp(const TAnalyzeForm& form) {
    return child<QToolButton>(form, "btnShow")->toolTip();
}

QStringList protocolLines(const TAnalyzeForm& form) {
    return child<QPlainTextEdit>(form, "txaProt")->toPlainText().split(QLatin1Char('\n'));
}

// Both helpers start polling every 5 ms when they are constructed, and the trigger runs the dialog
// modally inside this call, so they answer it from within. Any dialog count other than one is
// reported in place of the box text.
QString openThroughMenu(TAnalyzeForm& form, const QString& path) {
    FileDialogAnswerer answerer(path);
    MessageBoxCatcher catcher;
    child<QAction>(form, "menuOpen")->trigger();
    if (answerer.count != 1)
        return QStringLiteral("the open dialog came up %1 times").arg(answerer.count);
    return catcher.text;
}

void clickShow(TAnalyzeForm& form) {
    child<QToolButton>(form, "btnShow")->click();
}

// The tab holding the view's parent is made current first; a view on a hidden tab has no usable
// visualRect and the clicks would miss. processEvents lets the switch lay out before the row's
// position is read.
void doubleClickRow(TAnalyzeForm& form, const char* viewName, int row) {
    auto* view = child<ReportListView>(form, viewName);
    auto* tabs = child<QTabWidget>(form, "PageControlMain");
    tabs->setCurrentIndex(tabs->indexOf(view->parentWidget()));
    QCoreApplication::processEvents();
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    // A single click comes first to select the row, then the double click on the same point, as a
    // user's two clicks would.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Compares exact text in one column and returns the first match only.
int rowWith(const TAnalyzeForm& form, const char* viewName, int column, const QString& text) {
    const ReportList& list = child<ReportListView>(form, viewName)->list();
    for (int row = 0; row < list.rows(); ++row) {
        if (list.text(row, column) == text)
            return row;
    }
    return -1;
}

// Window id 0 grabs the whole screen rather than one window; the conversion to RGB32 gives every
// pixel() call a plain QRgb for the colour tests.
QImage grabScreen() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
}

// Does nothing unless MAPPENLUPE_SCREENSHOT_DIR is set and non-empty; the folder is created when
// missing and "<tag>.png" is written there.
void keepScreenshot(const QImage& screen, const QString& tag) {
    const QString folder = qEnvironmentVariable("MAPPENLUPE_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    screen.save(QDir(folder).filePath(tag + QStringLiteral(".png")));
}

// Left, Top, Width and Height are in points; each corner is converted separately through the
// active pane. Right and bottom have 1 subtracted because QRect(QPoint, QPoint) includes its
// bottom-right pixel.
QRect onScreen(const excel::Variant& item) {
    const double left = item.get("Left").toDouble();
    const double top = item.get("Top").toDouble();
    const double right = left + item.get("Width").toDouble();
    const double bottom = top + item.get("Height").toDouble();
    const excel::Variant pane =
        ExcelHandler::ExcelApplication().get("ActiveWindow").get("ActivePane");
    const auto x = [&pane](double points) {
        return pane.call("PointsToScreenPixelsX", {points}).toInt();
    };
    const auto y = [&pane](double points) {
        return pane.call("PointsToScreenPixelsY", {points}).toInt();
    };
    return QRect(QPoint(x(left), y(top)), QPoint(x(right) - 1, y(bottom) - 1));
}

// A pixel counts when it is red on `with` and either lies outside `without` or is not red there,
// so red already on screen is ignored. When nothing qualifies, left stays INT_MAX and right
// INT_MIN, and left > right signals no frame.
std::optional<QRect> redFrame(const QImage& with, const QImage& without) {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (!isFrameRed(with.pixel(x, y)) ||
                (without.rect().contains(x, y) && isFrameRed(without.pixel(x, y))))
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
        }
    }
    if (left > right)
        return std::nullopt;
    // The pen is 5 logical pixels wide, centred on the rectangle's edges; the screen shot counts
    // device pixels.
    const int half = qRound(HighlightOverlay::kPenWidth *
                                QGuiApplication::primaryScreen()->devicePixelRatio() / 2 -
                            0.5);
    // The box is inset by half the stroke so that it runs along the stroke's middle: at a device
    // pixel ratio of 1, half = qRound(5/2 - 0.5) = 2, and a 5-pixel stroke whose outermost column
    // is x is centred on x+2.
    return QRect(QPoint(left + half, top + half), QPoint(right - half, bottom - half));
}

// Waits up to 3 s for the overlay to appear and then shoots; waits up to 5 s for it to hide and
// then shoots again. The second shot is the background that redFrame subtracts, and settle()
// before each grab lets painting finish.
bool captureFrame(TAnalyzeForm& form, QImage* with, QImage* without) {
    auto* overlay = child<QWidget>(form, "HighlightOverlay");
    if (!QTest::qWaitFor([overlay] { return overlay->isVisible(); }, 3000))
        return false;
    settle();
    *with = grabScreen();
    if (!QTest::qWaitFor([overlay] { return !overlay->isVisible(); }, 5000))
        return false;
    settle();
    *without = grabScreen();
    return true;
}

QString describe(const QRect& r) {
    return QStringLiteral("%1,%2-%3,%4").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

bool sameEdges(const QRect& a, const QRect& b, int tolerance) {
    return qAbs(a.left() - b.left()) <= tolerance && qAbs(a.top() - b.top()) <= tolerance &&
           qAbs(a.right() - b.right()) <= tolerance && qAbs(a.bottom() - b.bottom()) <= tolerance;
}

// Probes the midpoint of each edge, across the edge, so a cursor that sits off by up to tolerance
// pixels still passes.
bool cursorAround(const QImage& screen, const QRect& r, int tolerance) {
    const QPoint middle = r.center();
    return cursorNear(screen, {r.left(), middle.y()}, true, tolerance) &&
           cursorNear(screen, {r.right(), middle.y()}, true, tolerance) &&
           cursorNear(screen, {middle.x(), r.top()}, false, tolerance) &&
           cursorNear(screen, {middle.x(), r.bottom()}, false, tolerance);
}

// Each of the four corners must have a handle-coloured pixel within the tolerance square.
bool handlesAround(const QImage& screen, const QRect& r, int tolerance) {
    return handleNear(screen, r.topLeft(), tolerance) &&
           handleNear(screen, r.topRight(), tolerance) &&
           handleNear(screen, r.bottomLeft(), tolerance) &&
           handleNear(screen, r.bottomRight(), tolerance);
}

namespace {

// only_if_exists is 0, so the server creates the atom when it is missing; XCB_ATOM_NONE only when
// no reply comes.
xcb_atom_t atom(xcb_connection_t* x, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return found;
}

// Reads at most 1024 32-bit units, so 4096 bytes of title; a missing property or one of another
// type yields an empty string.
QString title(xcb_connection_t* x, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, property, type, 0, 1024), nullptr);
    QString text;
    if (reply)
        text = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                 xcb_get_property_value_length(reply));
    free(reply);
    return text;
}

// Top-level windows: the root's children, and theirs where a window manager framed them.
std::vector<xcb_window_t> topLevels(xcb_connection_t* x, xcb_window_t parent, int depth) {
    std::vector<xcb_window_t> found;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, parent), nullptr);
    if (!tree)
        return found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    // Each child is listed before its own descendants; depth 1 from the root also reaches clients
    // that a window manager has reparented into frame windows.
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        found.push_back(children[i]);
        if (depth > 0) {
            const auto inner = topLevels(x, children[i], depth - 1);
            found.insert(found.end(), inner.begin(), inner.end());
        }
    }
    free(tree);
    return found;
}

} // namespace

// Opens a separate connection to the default display, independent of Qt's. A window matches on
// either the UTF-8 _NET_WM_NAME or the legacy WM_NAME, and every match gets the message, not just
// the first.
bool closeWindowTitled(const QString& titlePart) {
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        xcb_disconnect(x);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_atom_t netName = atom(x, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(x, "UTF8_STRING");
    const xcb_atom_t protocols = atom(x, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom(x, "WM_DELETE_WINDOW");
    bool sent = false;
    for (const xcb_window_t window : topLevels(x, root, 1)) {
        if (!title(x, window, netName, utf8).contains(titlePart) &&
            !title(x, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING).contains(titlePart))
            continue;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols;
        message.data.data32[0] = deleteWindow;
        message.data.data32[1] = XCB_CURRENT_TIME;
        // The event goes straight to the window with an empty event mask, which delivers it to the
        // client that created the window, as the ICCCM close request expects.
        xcb_send_event(x, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        // LibreOffice gives the same title to a hidden leader window as well.
        sent = true;
    }
    // Flushing before disconnecting makes sure the queued client messages actually reach the
    // server.
    xcb_flush(x);
    xcb_disconnect(x);
    return sent;
}

// Lists one level only. Directories and unreadable entries are mapped to an empty hash, and QMap
// keeps the names sorted, so two listings can be compared with ==.
QMap<QString, QByteArray> folderContents(const QString& folder) {
    QMap<QString, QByteArray> contents;
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        QFile file(dir.filePath(name));
        QByteArray hash;
        if (file.open(QIODevice::ReadOnly))
            hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
        contents.insert(name, hash);
    }
    return contents;
}

} // namespace e2e
