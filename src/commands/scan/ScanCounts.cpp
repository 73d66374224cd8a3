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

// ", R je Einheit, noch etwa T": the rate measured so far and the time the rest takes at it.
QString rateAndRest(int finished, int total, double seconds, double perUnit, const QString& unit) {
    if (finished <= 0 || seconds <= 0)
        return {};
    const double rate = finished / seconds;
    return QStringLiteral(", %1 je %2, noch etwa %3")
        .arg(number(rate * perUnit), unit, duration((total - finished) / rate));
}

} // namespace

QString quickProgressText(const ScanCounts& counts, double seconds) {
    return QStringLiteral("Schnelldurchgang %1/%2 Dateien").arg(counts.read).arg(counts.toRead) +
           rateAndRest(counts.read, counts.toRead, seconds, 1, QStringLiteral("Sekunde"));
}

QString progressText(const ScanCounts& counts, double seconds) {
    const int finished = counts.done + counts.deepFailed;
    return QStringLiteral("%1/%2 Arbeitsmappen, %3 fehlgeschlagen")
               .arg(finished)
               .arg(counts.queued)
               .arg(counts.deepFailed) +
           rateAndRest(finished, counts.queued, seconds, 60, QStringLiteral("Minute"));
}

QString summaryText(const ScanCounts& counts, double quickSeconds, double seconds) {
    QString text = QStringLiteral("scan: %1 Arbeitsmappen gefunden, %2 unverändert übersprungen, "
                                  "%3 gelesen in %4 s, %5 verschiedene Inhalte, %6 fertig, %7 "
                                  "fehlgeschlagen")
                       .arg(counts.total)
                       .arg(counts.unchanged)
                       .arg(counts.read)
                       .arg(number(quickSeconds))
                       .arg(counts.contents)
                       .arg(counts.done)
                       .arg(counts.failed);
    const int open = counts.queued - counts.done - counts.deepFailed;
    if (open > 0)
        text += QStringLiteral(", %1 offen").arg(open);
    return text + QStringLiteral(" in %1 s.").arg(number(seconds));
}

} // namespace scan
