#include "Session.h"

#include "OfficeProcess.h"
#include "ProfileSetup.h"
#include "Watchdog.h"

#include <algorithm>
#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XEventListener.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>
#include <csignal>
#include <map>
#include <QElapsedTimer>
#include <QThread>
#include <rtl/bootstrap.hxx>

namespace lo {

namespace {

const QString kDied = QStringLiteral("LibreOffice wurde unerwartet beendet.");
const QString kHung = QStringLiteral("LibreOffice antwortet nicht mehr und wurde beendet.");
const QString kOutOfMemory =
    QStringLiteral("LibreOffice hat nicht genug Speicher bekommen (Grenze %1 MB) und wurde "
                   "beendet.");
constexpr int kFirstStartExit = 81;

// The program's own UNO runtime. Made once and kept to the end of the process: remote references
// released after it went would crash at exit.
const Reference<css::uno::XComponentContext>& localContext() {
    static const Reference<css::uno::XComponentContext>* context = [] {
        // Releasing references over the pipe of an engine that has just ended must fail there,
        // not end the program with SIGPIPE.
        std::signal(SIGPIPE, SIG_IGN);
        rtl::Bootstrap::set("URE_BOOTSTRAP",
                            "vnd.sun.star.pathname:/usr/lib/libreoffice/program/fundamentalrc");
        return new Reference<css::uno::XComponentContext>(
            cppu::defaultBootstrap_InitialComponentContext());
    }();
    return *context;
}

// Hears the bridge go down when the engine dies or the pipe breaks.
class BridgeListener : public cppu::WeakImplHelper1<css::lang::XEventListener> {
public:
    explicit BridgeListener(std::shared_ptr<std::atomic<bool>> disposed)
        : m_disposed(std::move(disposed)) {}
    void SAL_CALL disposing(const css::lang::EventObject&) override { *m_disposed = true; }

private:
    std::shared_ptr<std::atomic<bool>> m_disposed;
};

} // namespace

// UNO keeps one local proxy per remote object in a process: a second bridge to the same
// instance would hand its proxies over to the first and end at once. So the sessions of this
// process on one pipe share one link.
struct Session::Link {
    std::shared_ptr<OfficeProcess> process; // nullptr when the listener is not known
    Reference<css::lang::XComponent> bridge;
    std::shared_ptr<std::atomic<bool>> disposed = std::make_shared<std::atomic<bool>>(false);
};

std::weak_ptr<Session::Link>& Session::knownLink(const QString& pipeName) {
    static std::map<QString, std::weak_ptr<Link>> links;
    return links[pipeName];
}

Session::Call::Call(Session& session) : m_session(session) {
    if (session.m_ended || session.bridgeGone())
        session.lost();
    if (session.m_callDepth++ == 0)
        session.m_watchdog->arm();
}

Session::Call::~Call() {
    if (--m_session.m_callDepth == 0 && m_session.m_watchdog)
        m_session.m_watchdog->disarm();
}

Session::Session(const EngineOptions& options) : m_options(options) {}

Session::~Session() {
    terminate();
}

std::shared_ptr<Session> Session::open(const EngineOptions& options, QString* errorMessage) {
    std::shared_ptr<Session> session(new Session(options));
    try {
        if (session->connect(errorMessage))
            return session;
    } catch (const css::uno::Exception& e) {
        *errorMessage =
            QStringLiteral("LibreOffice konnte nicht verbunden werden: %1").arg(unoMessage(e));
    }
    session->terminate();
    return nullptr;
}

bool Session::connect(QString* errorMessage) {
    std::weak_ptr<Link>& known = knownLink(m_options.pipeName);
    if (auto link = known.lock();
        link && !*link->disposed && (!link->process || !link->process->hasExited())) {
        m_link = std::move(link);
        m_attached = true;
    } else {
        m_link = openLink(errorMessage);
        if (!m_link)
            return false;
        known = m_link;
    }

    m_watchdog = std::make_unique<Watchdog>(std::chrono::milliseconds(m_options.callTimeoutMs),
                                            [process = m_link->process, bridge = m_link->bridge] {
                                                // Disposing the bridge wakes the blocked call;
                                                // killing the process makes sure the frozen
                                                // instance is gone.
                                                if (process)
                                                    process->signalKill();
                                                try {
                                                    bridge->dispose();
                                                } catch (...) {
                                                }
                                            });

    Call call(*this);
    m_context.set(Reference<css::bridge::XBridge>(m_link->bridge, UNO_QUERY_THROW)
                      ->getInstance("StarOffice.ComponentContext"),
                  UNO_QUERY_THROW);
    m_desktop = css::frame::Desktop::create(m_context);
    return true;
}

// Reaches the instance listening at the pipe, else starts one, and builds the bridge to it.
std::shared_ptr<Session::Link> Session::openLink(QString* errorMessage) {
    const Reference<css::uno::XComponentContext>& local = localContext();
    const auto connector = css::connection::Connector::create(local);
    const rtl::OUString description = toOUString(QStringLiteral("pipe,name=") + m_options.pipeName);
    auto link = std::make_shared<Link>();

    Reference<css::connection::XConnection> connection;
    try {
        connection = connector->connect(description);
        m_attached = true;
        link->process = OfficeProcess::findListening(m_options.pipeName);
    } catch (const css::connection::NoConnectException&) {
    }

    if (!connection.is()) {
        OfficeProcess::Setup setup{m_options.program, m_options.profileDir, m_options.pipeName,
                                   m_options.headless, m_options.memoryLimitBytes};
        recordOfficeVersion(m_options.program, m_options.profileDir);
        chooseGermanInterface(m_options.program, m_options.profileDir);
        link->process = OfficeProcess::spawn(setup, errorMessage);
        if (!link->process)
            return nullptr;
        QElapsedTimer clock;
        clock.start();
        while (!connection.is()) {
            int status = 0;
            if (link->process->hasExited(&status)) {
                // A new profile makes the first start end after creating it.
                if (status != kFirstStartExit) {
                    *errorMessage =
                        QStringLiteral("LibreOffice wurde beim Start beendet (Status %1).")
                            .arg(status);
                    return nullptr;
                }
                recordOfficeVersion(m_options.program, m_options.profileDir);
                chooseGermanInterface(m_options.program, m_options.profileDir);
                link->process = OfficeProcess::spawn(setup, errorMessage);
                if (!link->process)
                    return nullptr;
            }
            if (clock.elapsed() > m_options.startTimeoutMs) {
                *errorMessage = QStringLiteral("LibreOffice ist nicht innerhalb von %1 Sekunden "
                                               "bereit geworden.")
                                    .arg(m_options.startTimeoutMs / 1000);
                return nullptr;
            }
            try {
                connection = connector->connect(description);
            } catch (const css::connection::NoConnectException&) {
                QThread::msleep(100);
            }
        }
    }

    const auto bridges = css::bridge::BridgeFactory::create(local);
    link->bridge.set(bridges->createBridge(rtl::OUString(), "urp", connection, nullptr),
                     UNO_QUERY_THROW);
    link->bridge->addEventListener(new BridgeListener(link->disposed));
    return link;
}

long Session::processId() const {
    return m_link && m_link->process ? m_link->process->pid() : 0;
}

bool Session::bridgeGone() const {
    return (m_link && *m_link->disposed) || (m_watchdog && m_watchdog->fired());
}

bool Session::isAlive() {
    if (m_ended || bridgeGone())
        return false;
    return !m_link->process || !m_link->process->hasExited();
}

void Session::lost() {
    const bool hung = m_watchdog && m_watchdog->fired();
    if (!m_ended) {
        m_ended = true;
        m_callDepth = 0;
        killProcess();
        releaseRemoteReferences();
    }
    throw excel::EngineLostError(hung ? kHung : kDied);
}

// After a failed allocation the instance is in no state to go on: it ends, the next workbook
// gets a fresh one.
void Session::outOfMemory() {
    if (!m_ended) {
        m_ended = true;
        m_callDepth = 0;
        killProcess();
        releaseRemoteReferences();
    }
    throw excel::EngineLostError(kOutOfMemory.arg(m_options.memoryLimitBytes / (1024 * 1024)));
}

bool Session::isAllocationFailure(const QString& message) {
    return message.contains(QLatin1String("bad_alloc")) ||
           message.contains(QLatin1String("out of memory"), Qt::CaseInsensitive);
}

bool Session::worn() const {
    if (m_ended || !m_link || !m_link->process)
        return false;
    return (m_options.recycleAfterWorkbooks > 0 &&
            m_workbooksOpened >= m_options.recycleAfterWorkbooks) ||
           (m_options.recycleAboveBytes > 0 &&
            m_link->process->residentBytes() > m_options.recycleAboveBytes);
}

void Session::heartbeat() {
    if (m_watchdog && m_callDepth > 0)
        m_watchdog->arm();
}

void Session::quit() {
    try {
        run([&] { m_desktop->terminate(); });
    } catch (const excel::EngineLostError&) {
        // The instance may go before its answer arrives.
    }
    if (m_link && m_link->process && !m_link->process->waitForExit(10000))
        m_link->process->kill();
    terminate();
}

void Session::terminate() {
    killProcess();
    m_ended = true;
    releaseRemoteReferences();
    m_watchdog.reset();
}

void Session::releaseRemoteReferences() {
    for (const auto& release : m_whenEnding)
        release();
    m_whenEnding.clear();
    m_desktop.clear();
    m_context.clear();
    // The instance is gone or going: the bridge ends for every session that shares it.
    if (m_link && m_link->bridge.is()) {
        try {
            m_link->bridge->dispose();
        } catch (...) {
        }
    }
}

void Session::killProcess() {
    if (m_link && m_link->process)
        m_link->process->kill();
}

} // namespace lo
