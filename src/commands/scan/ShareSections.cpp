#include "ShareSections.h"

#include "Failures.h"
#include "FileFormat.h"
#include "Overview.h"
#include "ShareFacts.h"
#include "SvgBarChart.h"

#include <map>
#include <QDateTime>
#include <QLocale>

namespace scan {

namespace {

QString esc(const QString& text) {
    return text.toHtmlEscaped();
}

const QLocale& german() {
    static const QLocale locale(QLocale::German);
    return locale;
}

QString decimal(double value) {
    return german().toString(value, 'f', 1);
}

QString whole(qint64 value) {
    return german().toString(value);
}

// Sizes as a file manager shows them: small ones in kilobytes.
QString shownSize(qint64 bytes) {
    if (bytes < 1024 * 1024)
        return whole((bytes + 1023) / 1024) + QStringLiteral(" KB");
    return decimal(double(bytes) / (1024 * 1024)) + QStringLiteral(" MB");
}

QString shownTime(const QDateTime& time) {
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))
                          : QStringLiteral("–");
}

QString shownTime(const QString& stored) {
    return shownTime(QDateTime::fromString(stored, Qt::ISODateWithMs));
}

QString cell(const QString& text, bool number = false) {
    return (number ? QStringLiteral("<td class=\"n\">") : QStringLiteral("<td>")) + text +
           QStringLiteral("</td>");
}

QString headRow(const QStringList& heads) {
    QString row = QStringLiteral("<tr>");
    for (const QString& head : heads)
        row += QStringLiteral("<th>") + esc(head) + QStringLiteral("</th>");
    return row + QStringLiteral("</tr>\n");
}

QString rate(double count, double seconds, double perUnit) {
    return seconds > 0 ? decimal(count / seconds * perUnit) : QStringLiteral("–");
}

QString scansSection(const std::vector<ScanRecord>& scans, bool withoutNames) {
    QString html = QStringLiteral("<h2>Scans</h2>\n");
    if (withoutNames)
        html += QStringLiteral("<p>Ohne Personen: Autoren, Besitzer und die Benutzerordner der "
                               "Pfade stehen hier nur als Pseudonyme.</p>\n");
    if (scans.empty())
        return html + QStringLiteral("<p>Kein Scan verzeichnet.</p>\n");
    const ScanRecord& last = scans.front();
    html +=
        QStringLiteral("<p>Letzter Scan am %1 auf %2: %3 Dateien gefunden, %4 gelesen in %5 s "
                       "(%6 je Sekunde)")
            .arg(shownTime(last.started), esc(last.host), whole(last.files), whole(last.filesRead),
                 decimal(last.quickSeconds), rate(last.filesRead, last.quickSeconds, 1));
    if (!last.quickOnly)
        html += QStringLiteral("; Tiefenlauf: %1 Arbeitsmappen fertig, %2 fehlgeschlagen in %3 s "
                               "(%4 je Minute)")
                    .arg(whole(last.contentsDone), whole(last.contentsFailed),
                         decimal(last.deepSeconds),
                         rate(last.contentsDone + last.contentsFailed, last.deepSeconds, 60));
    html += QStringLiteral("; zusammen %1 s%2.</p>\n")
                .arg(decimal(last.seconds),
                     last.finished.isValid() ? QString() : QStringLiteral(" (nicht zu Ende)"));
    html += QStringLiteral("<table class=\"scans\">") +
            headRow({QStringLiteral("Beginn"), QStringLiteral("Rechner"), QStringLiteral("Art"),
                     QStringLiteral("Dateien"), QStringLiteral("gelesen"),
                     QStringLiteral("MB gelesen"), QStringLiteral("Schnelldurchgang s"),
                     QStringLiteral("Dateien je s"), QStringLiteral("fertig"),
                     QStringLiteral("fehlgeschlagen"), QStringLiteral("Tiefenlauf s"),
                     QStringLiteral("je Minute"), QStringLiteral("zusammen s")});
    for (const ScanRecord& scan : scans) {
        html += QStringLiteral("<tr>") + cell(shownTime(scan.started)) + cell(esc(scan.host)) +
                cell((scan.quickOnly ? QStringLiteral("nur Schnelldurchgang")
                                     : QStringLiteral("vollständig")) +
                     (scan.withoutNames ? QStringLiteral(", ohne Personen") : QString())) +
                cell(whole(scan.files), true) + cell(whole(scan.filesRead), true) +
                cell(decimal(double(scan.bytesRead) / (1024 * 1024)), true) +
                cell(decimal(scan.quickSeconds), true) +
                cell(rate(scan.filesRead, scan.quickSeconds, 1), true) +
                cell(whole(scan.contentsDone), true) + cell(whole(scan.contentsFailed), true) +
                cell(decimal(scan.deepSeconds), true) +
                cell(rate(scan.contentsDone + scan.contentsFailed, scan.deepSeconds, 60), true) +
                cell(decimal(scan.seconds), true) + QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n");
}

QString failuresSection(const Overview& overview) {
    const int status = overview.column(QStringLiteral("status"));
    const int failure = overview.column(QStringLiteral("failure"));
    std::map<QString, int> counts;
    int failed = 0;
    for (const QStringList& row : overview.rows) {
        if (status < 0 || row[status] != QLatin1String("failed"))
            continue;
        ++failed;
        ++counts[failure < 0 || row[failure].isEmpty() ? QStringLiteral("engine") : row[failure]];
    }
    QString html = QStringLiteral("<h2>Fehlgeschlagen nach Art</h2>\n<table class=\"failures\">") +
                   headRow({QStringLiteral("Art"), QStringLiteral("Dateien")});
    for (const Failure kind : allFailures()) {
        const QString code = failureCode(kind);
        html += QStringLiteral("<tr>") + cell(esc(failureLabel(code))) +
                cell(whole(counts[code]), true) + QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("<tr>") + cell(QStringLiteral("<b>zusammen</b>")) +
           cell(whole(failed), true) + QStringLiteral("</tr></table>\n");
}

QString formatName(const QString& code) {
    return xlsfile::formatName(xlsfile::formatOfCode(code));
}

QString copiesSection(const ShareFacts& facts) {
    const std::vector<CopyGroup> groups = copyGroups(facts);
    qint64 surplus = 0;
    qint64 surplusBytes = 0;
    for (const CopyGroup& group : groups) {
        surplus += qint64(group.places.size()) - 1;
        surplusBytes += (qint64(group.places.size()) - 1) * group.size;
    }
    QString html = QStringLiteral("<h2>Kopien</h2>\n<p>%1 Inhalte liegen an mehreren Orten; "
                                  "%2 Dateien sind Kopien (%3). Jeder Inhalt wurde einmal "
                                  "inventarisiert.</p>\n")
                       .arg(whole(qint64(groups.size())), whole(surplus), shownSize(surplusBytes));
    if (groups.empty())
        return html;
    html += QStringLiteral("<table class=\"copies\">") +
            headRow({QStringLiteral("Orte"), QStringLiteral("Größe"), QStringLiteral("Format"),
                     QStringLiteral("Pfade")});
    for (const CopyGroup& group : groups) {
        QStringList paths;
        for (const ShareFile* file : group.places)
            paths << esc(file->path);
        html += QStringLiteral("<tr>") + cell(whole(qint64(group.places.size())), true) +
                cell(shownSize(group.size), true) + cell(esc(formatName(group.format))) +
                cell(paths.join(QStringLiteral("<br>"))) + QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n");
}

QString versionsSection(const ShareFacts& facts) {
    const std::vector<VersionFamily> families = versionFamilies(facts);
    QString html =
        QStringLiteral("<h2>Versionsfamilien</h2>\n<p>%1 Dateinamen stehen in "
                       "mehreren Ordnern mit verschiedenem Inhalt (neueste zuerst).</p>\n")
            .arg(whole(qint64(families.size())));
    if (families.empty())
        return html;
    html +=
        QStringLiteral("<table class=\"versions\">") +
        headRow({QStringLiteral("Name"), QStringLiteral("Versionen"), QStringLiteral("Geändert"),
                 QStringLiteral("Besitzer"), QStringLiteral("Pfad")});
    for (const VersionFamily& family : families) {
        QStringList times;
        QStringList owners;
        QStringList paths;
        for (const ShareFile* file : family.files) {
            times << shownTime(file->mtime);
            owners << esc(file->owner);
            paths << esc(file->path);
        }
        const QString br = QStringLiteral("<br>");
        html += QStringLiteral("<tr>") + cell(esc(family.name)) +
                cell(whole(family.versions), true) + cell(times.join(br)) + cell(owners.join(br)) +
                cell(paths.join(br)) + QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n");
}

QString ownersSection(const ShareFacts& facts) {
    struct Owned {
        int files = 0;
        QString newest;
        QString oldest;
    };
    std::map<QString, Owned> owners;
    std::map<int, int> years;
    for (const ShareFile& file : facts.files) {
        Owned& owned = owners[file.owner.isEmpty() ? QStringLiteral("–") : file.owner];
        ++owned.files;
        owned.newest = std::max(owned.newest, file.mtime);
        owned.oldest = owned.oldest.isEmpty() ? file.mtime : std::min(owned.oldest, file.mtime);
        const QDateTime time = QDateTime::fromString(file.mtime, Qt::ISODateWithMs);
        if (time.isValid())
            ++years[time.toLocalTime().date().year()];
    }
    QString html =
        QStringLiteral("<h2>Besitzer und Alter</h2>\n<table class=\"owners\">") +
        headRow({QStringLiteral("Besitzer"), QStringLiteral("Dateien"),
                 QStringLiteral("älteste Änderung"), QStringLiteral("jüngste Änderung")});
    for (const auto& [owner, owned] : owners) {
        html += QStringLiteral("<tr>") + cell(esc(owner)) + cell(whole(owned.files), true) +
                cell(shownTime(owned.oldest)) + cell(shownTime(owned.newest)) +
                QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n");
    std::vector<std::pair<QString, int>> bars;
    for (const auto& [year, count] : years)
        bars.emplace_back(QString::number(year), count);
    return html + svgBarChart(QStringLiteral("Dateien nach Jahr der letzten Änderung"), bars);
}

} // namespace

QString shareSections(const Overview& overview, const ShareFacts& facts) {
    return scansSection(facts.scans, facts.withoutNames) + failuresSection(overview) +
           copiesSection(facts) + versionsSection(facts) + ownersSection(facts);
}

} // namespace scan
