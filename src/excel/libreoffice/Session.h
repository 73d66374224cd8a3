#pragma once

#include "AutomationError.h"
#include "EngineOptions.h"
#include "Uno.h"

#include <atomic>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <functional>
#include <memory>
#include <vector>

namespace lo {

class OfficeProcess;
class Watchdog;

// One connection to one soffice.bin: the bridge, the remote desktop and the watchdog; it knows no
// workbook. Every remote call goes through run(), which turns UNO failures
// into AutomationError and a dead or hung engine into EngineLostError.
class Session : public std::enable_shared_from_this<Session> {
public:
    static std::shared_ptr<Session> open(const EngineOptions& options, QString* errorMessage);
    ~Session();

    const EngineOptions& options() const { return m_options; }
    bool attached() const { return m_attached; }
    long processId() const;
    bool isAlive();

    template <typename F> auto run(F&& work) -> decltype(work()) {
        Call call(*this);
        try {
            return work();
        } catch (const css::lang::DisposedException&) {
            // A document whose window was closed by hand is disposed; the engine runs on.
            if (isAlive())
                throw excel::AutomationError(closedDocumentMessage());
            lost();
        } catch (const css::uno::Exception& e) {
            if (bridgeGone())
                lost();
            const QString message = unoMessage(e);
            if (isAllocationFailure(message))
                outOfMemory();
            throw excel::AutomationError(message);
        }
    }
    // True when the instance should be replaced before the next workbook: it served
    // recycleAfterWorkbooks workbooks or grew above recycleAboveBytes.
    bool worn() const;
    // Restarts the watchdog's countdown during long work made of many short calls.
    void heartbeat();

    const Reference<css::uno::XComponentContext>& context() const { return m_context; }
    const Reference<css::frame::XDesktop2>& desktop() const { return m_desktop; }

    // Counts toward recycleAfterWorkbooks.
    void countWorkbookOpened() { ++m_workbooksOpened; }
    // Runs before the remote references go, so that their holders drop theirs first.
    void whenEnding(std::function<void()> release) { m_whenEnding.push_back(std::move(release)); }

    // Ends the instance (Application.Quit, after its workbooks were closed).
    void quit();
    // Kills the instance at once and drops every remote reference.
    void terminate();

private:
    class Call {
    public:
        explicit Call(Session& session);
        ~Call();

    private:
        Session& m_session;
    };

    // The bridge to one soffice.bin, shared by the sessions of this process on its pipe.
    struct Link;
    static std::weak_ptr<Link>& knownLink(const QString& pipeName);

    explicit Session(const EngineOptions& options);
    bool connect(QString* errorMessage);
    std::shared_ptr<Link> openLink(QString* errorMessage);
    bool bridgeGone() const;
    [[noreturn]] void lost();
    [[noreturn]] void outOfMemory();
    static bool isAllocationFailure(const QString& message);
    void releaseRemoteReferences();
    void killProcess();

    EngineOptions m_options;
    bool m_attached = false;
    std::shared_ptr<Link> m_link;
    std::unique_ptr<Watchdog> m_watchdog;
    bool m_ended = false;
    int m_callDepth = 0;
    Reference<css::uno::XComponentContext> m_context;
    Reference<css::frame::XDesktop2> m_desktop;
    std::vector<std::function<void()>> m_whenEnding;
    int m_workbooksOpened = 0;
};

} // namespace lo
