#include "GlibMessages.h"

#include <glib.h>
#include <mutex>

namespace xlsfile {

namespace {

thread_local GlibMessages* t_capture = nullptr;

} // namespace

struct GlibMessageHandler {
    static void handle(const gchar* domain, GLogLevelFlags level, const gchar* message,
                       gpointer data) {
        constexpr int kCaptured = G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING;
        if (t_capture && (level & kCaptured)) {
            ++t_capture->m_count;
            return;
        }
        g_log_default_handler(domain, level, message, data);
    }
};

GlibMessages::GlibMessages() : m_outer(t_capture) {
    static std::once_flag installed;
    std::call_once(installed, [] { g_log_set_default_handler(GlibMessageHandler::handle, nullptr); });
    t_capture = this;
}

GlibMessages::~GlibMessages() {
    t_capture = m_outer;
    if (m_outer)
        m_outer->m_count += m_count;
}

} // namespace xlsfile
