#include "LibreOfficeEngine.h"

#include "ApplicationObject.h"
#include "MetricFonts.h"
#include "OfficeProcess.h"
#include "Session.h"

#include <QDir>
#include <QStandardPaths>
#include <unistd.h>

namespace excel {

LibreOfficeEngine::LibreOfficeEngine(std::shared_ptr<lo::Session> session, QStringList notices)
    : m_session(std::move(session)),
      m_application(std::make_shared<lo::ApplicationObject>(m_session)),
      m_notices(std::move(notices)) {}

LibreOfficeEngine::~LibreOfficeEngine() {
    terminate();
}

Variant LibreOfficeEngine::application() {
    return Variant(m_application);
}

bool LibreOfficeEngine::isAlive() const {
    return m_session->isAlive();
}

void LibreOfficeEngine::terminate() {
    m_session->terminate();
}

bool LibreOfficeEngine::worn() const {
    return m_session->worn();
}

bool LibreOfficeEngine::attached() const {
    return m_session->attached();
}

long LibreOfficeEngine::processId() const {
    return m_session->processId();
}

LibreOfficeEngineFactory::LibreOfficeEngineFactory(lo::EngineOptions options)
    : m_options(std::move(options)) {
    if (m_options.program.isEmpty())
        m_options.program = QStringLiteral("/usr/lib/libreoffice/program/soffice.bin");
    if (m_options.profileDir.isEmpty()) {
        m_options.profileDir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                               QStringLiteral("/lo-profile");
    }
    if (m_options.pipeName.isEmpty())
        m_options.pipeName = QStringLiteral("mappenlupe-%1").arg(getuid());
}

std::unique_ptr<Engine> LibreOfficeEngineFactory::connect(QString* errorMessage) {
    lo::EngineOptions options = m_options;
    // Without a display LibreOffice can only run headless.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        options.headless = true;
    QString message;
    auto session = lo::Session::open(options, &message);
    if (!session) {
        if (errorMessage)
            *errorMessage = message;
        return nullptr;
    }
    // The fonts stay as they are while the program runs: asked once.
    static const QString fontNotice = lo::fontGapNotice(lo::fontGaps());
    QStringList notices;
    if (!fontNotice.isEmpty())
        notices << fontNotice;
    return std::make_unique<LibreOfficeEngine>(std::move(session), notices);
}

} // namespace excel
