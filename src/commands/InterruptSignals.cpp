/*
 * Installs one shared handler for SIGINT, SIGTERM and SIGHUP that records the signal in
 * process-wide atomics and calls the optional callback. The constructor saves the handlers it
 * replaces and the destructor puts them back, so received() and exitStatus() read global state.
 */
#include "InterruptSignals.h"

#include <atomic>
#include <csignal>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> g_received{0};
std::atomic<void (*)()> g_onSignal{nullptr};
struct sigaction g_previous[std::size(kSignals)];

void noteSignal(int signal) {
    int none = 0;
    // Only the first signal is kept: the exchange succeeds only while the value is still 0.
    g_received.compare_exchange_strong(none, signal);
    if (void (*onSignal)() = g_onSignal.load())
        onSignal();
}

} // namespace

InterruptSignals::InterruptSignals(void (*onSignal)()) {
    g_received = 0;
    g_onSignal = onSignal;
    struct sigaction action {};
    action.sa_handler = noteSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &action, &g_previous[i]);
}

InterruptSignals::~InterruptSignals() {
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
    g_onSignal = nullptr;
}

int InterruptSignals::received() {
    return g_received.load();
}

int InterruptSignals::exitStatus() {
    return 128 + received();
}
