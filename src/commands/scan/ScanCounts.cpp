#include "ScanCounts.h"

#include <QLocale>

namespace scan {

namespace {

QString duration(double seconds) {
    const qint64 whole = qint64(seconds + 0.5);
    if (whole < 60)
        return QStringLiteral("%1 s").arg(whole);
    if (whole < 3600)
        return QStringLiteral("%1 min %2 s").arg(whole / 60).arg(whole % 60);
    return QStringLiteral("%1 h %2 min").arg(whole / 3600).arg(whole % 3600 / 60);
}

QString number(double value) {
    return QLocale(QLocale::German).toString(value, 'f', 1);
}

} // namespace

QString progressText(const ScanCounts& counts, double seconds) {
    const int finished = counts.done + counts.failed;
    QString text = QStringLiteral("%1/%2 Arbeitsmappen, %3 fehlgeschlagen")
                       .arg(finished)
                       .arg(counts.queued)
                       .arg(counts.failed);
    if (finished > 0 && seconds > 0) {
        const double rate = finished / seconds;
        text += QStringLiteral(", %1 je Minute, noch etwa %2")
                    .arg(number(rate * 60), duration((counts.queued - finished) / rate));
    }
    return text;
}

QString summaryText(const ScanCounts& counts, double seconds) {
    const int open = counts.queued - counts.done - counts.failed;
    QString text = QStringLiteral("scan: %1 Arbeitsmappen gefunden, %2 unverändert übersprungen, "
                                  "%3 fertig, %4 fehlgeschlagen")
                       .arg(counts.total)
                       .arg(counts.unchanged)
                       .arg(counts.done)
                       .arg(counts.failed);
    if (open > 0)
        text += QStringLiteral(", %1 offen").arg(open);
    return text + QStringLiteral(" in %1 s.").arg(number(seconds));
}

} // namespace scan
