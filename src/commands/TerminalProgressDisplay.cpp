/*
 * Renders progress as one rewritable terminal line. Each setter stores its state and calls show.
 * show rebuilds the line through text and writes it only when it differs from m_shown, preceded by
 * a carriage return and an erase-to-end-of-line sequence. end erases the shown line and forgets
 * it, so the next start draws again.
 */
#include "TerminalProgressDisplay.h"

#include <algorithm>
#include <QIODevice>

namespace {

// Longer lines would wrap, and a wrapped line cannot be rewritten in place.
constexpr int kWidth = 79;
const QByteArray kClearLine = "\r\x1b[K";

} // namespace

TerminalProgressDisplay::TerminalProgressDisplay(QIODevice* output) : m_output(output) {}

void TerminalProgressDisplay::setPrefix(const QString& prefix) {
    m_prefix = prefix;
    if (m_running)
        show();
}

void TerminalProgressDisplay::start(const QString& title, const QString& subtitle, int maximum) {
    m_running = true;
    m_title = title;
    m_subtitle = subtitle;
    m_maximum = maximum;
    m_done = 0;
    show();
}

void TerminalProgressDisplay::setSubtitle(const QString& subtitle) {
    if (!m_running)
        return;
    m_subtitle = subtitle;
    show();
}

void TerminalProgressDisplay::setDone(int done) {
    if (!m_running)
        return;
    m_done = done;
    show();
}

// Forgetting m_shown makes a later start with the same text draw again, after its line was erased.
void TerminalProgressDisplay::end() {
    if (m_running && m_output && !m_shown.isEmpty()) {
        m_output->write(kClearLine);
    }
    m_running = false;
    m_shown.clear();
}

QString TerminalProgressDisplay::text() const {
    if (!m_running)
        return {};
    // The 64-bit product keeps done * 100 from overflowing int. With maximum 2000, done 5 gives 0
    // % and done 1001 gives 50 %. A maximum of zero or less always shows 0 %.
    const qint64 percent =
        m_maximum > 0 ? std::clamp<qint64>(qint64(m_done) * 100 / m_maximum, 0, 100) : 0;
    QString line = m_prefix.isEmpty() ? m_title : m_prefix + QLatin1Char(' ') + m_title;
    if (!m_subtitle.isEmpty())
        line += QStringLiteral(": ") + m_subtitle;
    line += QStringLiteral(" %1 %").arg(percent);
    // Control characters from a file name would move the cursor.
    for (QChar& c : line) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    if (line.size() > kWidth)
        line = line.left(kWidth - 1) + QChar(0x2026);
    return line;
}

void TerminalProgressDisplay::show() {
    const QString line = text();
    // Unchanged text writes nothing; this is what keeps a long walk down to about one write per
    // percent.
    if (line == m_shown)
        return;
    m_shown = line;
    if (m_output)
        m_output->write(kClearLine + line.toUtf8());
}
