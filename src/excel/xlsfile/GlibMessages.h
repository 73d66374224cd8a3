#pragma once

namespace xlsfile {

// libgsf meets a damaged compound file with GLib "CRITICAL ... assertion failed" lines on
// standard error, which read like a crash. While a GlibMessages object lives, warnings and
// criticals logged on its thread are counted instead of printed, so that the reader can give its
// own German reason. Other threads and other times print as before.
class GlibMessages {
public:
    GlibMessages();
    ~GlibMessages();
    GlibMessages(const GlibMessages&) = delete;
    GlibMessages& operator=(const GlibMessages&) = delete;

    bool any() const { return m_count > 0; }

private:
    friend struct GlibMessageHandler;
    GlibMessages* m_outer;
    int m_count = 0;
};

} // namespace xlsfile
