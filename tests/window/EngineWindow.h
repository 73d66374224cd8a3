#pragma once

#include "EngineTestSupport.h"
#include "Variant.h"

#include <memory>
#include <optional>
#include <QImage>
#include <QMap>
#include <QRect>
#include <QString>

class TAnalyzeForm;

// The window driving a real LibreOffice: a private soffice.bin (own profile and pipe in a temp
// folder) behind ExcelHandler, and what the screen shows of the engine and of the red frame.
// With MAPPENLUPE_SCREENSHOT_DIR set, keepScreenshot leaves its pictures there.
namespace e2e {

// Starts the window on a private engine and waits for the connect. visible: the engine may show
// its windows (needs the test's X server); otherwise it stays headless.
class EngineWindow {
public:
    explicit EngineWindow(bool visible);
    ~EngineWindow();

    // False and *error when the engine did not come up.
    bool start(QString* error);
    // Closes the window, which quits the engine; answers whether the engine process is gone.
    bool close();

    TAnalyzeForm& form() { return *m_form; }
    QString pipeName() const { return m_setup.options.pipeName; }

private:
    TestEngine m_setup;
    std::unique_ptr<TAnalyzeForm> m_form;
};

// Texts of the window's widgets by object name.
QString lamp(const TAnalyzeForm& form);
QStringList protocolLines(const TAnalyzeForm& form);

// Opens the file through "&Öffnen" and the real open dialog. Answers the text of the last
// message box that came up meanwhile (empty when none did).
QString openThroughMenu(TAnalyzeForm& form, const QString& path);
void clickShow(TAnalyzeForm& form);

// Selects the row on the view's tab and double-clicks it, as the user would.
void doubleClickRow(TAnalyzeForm& form, const char* viewName, int row);
// The first row whose column holds the text; -1 when none does.
int rowWith(const TAnalyzeForm& form, const char* viewName, int column, const QString& text);

QImage grabScreen();
void keepScreenshot(const QImage& screen, const QString& tag);

// Where an item of the active sheet (a range, shape or control) stands on the screen, from its
// exact points through the engine's active pane: the first and last pixel on each axis.
QRect onScreen(const excel::Variant& item);

// The red frame's rectangle (the middle of its strokes, 5 logical pixels wide): the bounding box
// of the pixels red on `with` and not red on `without`. nullopt when there are none.
std::optional<QRect> redFrame(const QImage& with, const QImage& without);

// Screenshots while the window's frame shows and once it is gone again; false when it did not
// come or did not go within a few seconds.
bool captureFrame(TAnalyzeForm& form, QImage* with, QImage* without);

// "left,top-right,bottom" for messages.
QString describe(const QRect& r);

// Every edge of a within `tolerance` pixels of b's.
bool sameEdges(const QRect& a, const QRect& b, int tolerance);

// The cell cursor (LibreOffice's dark blue) runs along the four edges of the rectangle.
bool cursorAround(const QImage& screen, const QRect& r, int tolerance);

// A selected shape's handles (small squares, dark grey) stand at the rectangle's four corners.
bool handlesAround(const QImage& screen, const QRect& r, int tolerance);

// Asks the top-level windows whose title holds the text to close, as their close button would
// (WM_DELETE_WINDOW); false when there is no such window.
bool closeWindowTitled(const QString& titlePart);

// Name to SHA-256 of every file in the folder, hidden ones included.
QMap<QString, QByteArray> folderContents(const QString& folder);

} // namespace e2e
