#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace lo {

// Runs onTimeout on its own thread when an armed call does not finish in time. The engine arms
// it around every member call, so a frozen soffice.bin cannot block the program for good.
// Arming is a plain atomic store (it happens several times per cell); the thread looks a few
// times per timeout.
class Watchdog {
public:
    Watchdog(std::chrono::milliseconds timeout, std::function<void()> onTimeout);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Starts (or restarts) the countdown.
    void arm();
    void disarm();
    bool fired() const { return m_fired; }

private:
    void run();
    static long long now();

    const long long m_timeout; // steady-clock ticks
    const std::function<void()> m_onTimeout;
    std::atomic<long long> m_deadline{0}; // 0: not armed
    std::atomic<bool> m_fired{false};
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace lo
