#include "Watchdog.h"

#include <algorithm>

namespace lo {

Watchdog::Watchdog(std::chrono::milliseconds timeout, std::function<void()> onTimeout)
    : m_timeout(std::chrono::duration_cast<std::chrono::steady_clock::duration>(timeout).count()),
      m_onTimeout(std::move(onTimeout)), m_thread([this] { run(); }) {}

Watchdog::~Watchdog() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_stopped.notify_all();
    m_thread.join();
}

long long Watchdog::now() {
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

void Watchdog::arm() {
    m_deadline.store(now() + m_timeout, std::memory_order_relaxed);
}

void Watchdog::disarm() {
    m_deadline.store(0, std::memory_order_relaxed);
}

void Watchdog::run() {
    const auto tick = std::clamp(std::chrono::steady_clock::duration(m_timeout / 8),
                                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::milliseconds(20)),
                                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::milliseconds(250)));
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        m_stopped.wait_for(lock, tick);
        if (m_stop || m_fired)
            continue;
        const long long deadline = m_deadline.load(std::memory_order_relaxed);
        if (deadline != 0 && now() > deadline) {
            m_fired = true;
            lock.unlock();
            m_onTimeout();
            lock.lock();
        }
    }
}

} // namespace lo
