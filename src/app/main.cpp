#include "AnalyzeFrm.h"
#include "CommandLine.h"
#include "CommandLineMain.h"
#include "ExcelHandler.h"
#include "ParserForm.h"
#ifdef MAPPENLUPE_WITH_LIBREOFFICE
#include "LibreOfficeEngine.h"
#include "RunFolders.h"
#endif

#include <cstdio>
#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Qt would end the program with an English message and a core dump.
bool windowPossible() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char* argv[]) {
    const CommandLine commandLine = parseCommandLine(programArguments(argc, argv));
    if (commandLine.mode != CommandLine::Mode::Window)
        return runWithoutWindow(argc, argv, commandLine);
    if (!windowPossible()) {
        std::fputs("mappenlupe: Kein Bildschirm (DISPLAY) vorhanden, das Fenster kann nicht "
                   "erscheinen. Ohne Fenster: mappenlupe inventory DATEI... (Hilfe: mappenlupe "
                   "--help)\n",
                   stderr);
        return kExitUsage;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mappenlupe"));
    QApplication::setApplicationDisplayName(QStringLiteral("Mappenlupe"));

    // The standard dialogs and buttons speak German like the rest of the window; numbers,
    // dates and sorting follow the user's own locale.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

#ifdef MAPPENLUPE_WITH_LIBREOFFICE
    lo::removeLeftoverRunFolders();
    ExcelHandler::SetEngineFactory(std::make_shared<excel::LibreOfficeEngineFactory>());
#endif

    TAnalyzeForm form;
    // Hidden until a list hands it a formula; it alone does not keep the program running.
    TFrmParser parser;
    parser.setAttribute(Qt::WA_QuitOnClose, false);
    form.setParserForm(&parser);
    if (!commandLine.files.isEmpty())
        form.openAtStart(QFileInfo(commandLine.files.first()).absoluteFilePath());

    form.show();
    return QApplication::exec();
}
