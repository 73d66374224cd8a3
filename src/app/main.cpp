#include "AnalyzeFrm.h"
#include "ExcelHandler.h"
#include "ParserForm.h"
#ifdef MAPPENLUPE_WITH_LIBREOFFICE
#include "LibreOfficeEngine.h"
#endif

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mappenlupe"));
    QApplication::setApplicationDisplayName(QStringLiteral("Mappenlupe"));

    // German throughout, the standard dialogs and buttons included.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

#ifdef MAPPENLUPE_WITH_LIBREOFFICE
    ExcelHandler::SetEngineFactory(std::make_shared<excel::LibreOfficeEngineFactory>());
#endif

    TAnalyzeForm form;
    // Hidden until a list hands it a formula; it alone does not keep the program running.
    TFrmParser parser;
    parser.setAttribute(Qt::WA_QuitOnClose, false);
    form.setParserForm(&parser);

    form.show();
    return QApplication::exec();
}
