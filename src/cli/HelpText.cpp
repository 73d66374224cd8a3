#include "HelpText.h"

#include "ListDescriptions.h"

#include <algorithm>
#include <QStringList>

namespace {

constexpr qsizetype kLineWidth = 88;

QString wrapped(const QString& paragraph) {
    QString text;
    qsizetype lineLength = 0;
    for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (lineLength > 0 && lineLength + 1 + word.size() > kLineWidth) {
            text += QLatin1Char('\n');
            lineLength = 0;
        } else if (lineLength > 0) {
            text += QLatin1Char(' ');
            ++lineLength;
        }
        text += word;
        lineLength += word.size();
    }
    return text + QLatin1Char('\n');
}

// The lists the open command fills, in the order it fills them.
QString openedLists() {
    std::vector<const ListDescription*> opened;
    for (const ListDescription& list : listDescriptions()) {
        if (list.fill)
            opened.push_back(&list);
    }
    std::ranges::sort(opened, {}, &ListDescription::openStep);
    QStringList titles;
    for (const ListDescription* list : opened)
        titles << list->title;
    return titles.join(QStringLiteral(", "));
}

QString cellWalks() {
    QStringList titles;
    for (const ListDescription& list : listDescriptions()) {
        if (list.cellWalk)
            titles << QStringLiteral("„%1“").arg(list.runTitle);
    }
    return titles.join(QStringLiteral(" und "));
}

QString exportKeys() {
    QStringList keys;
    for (const ListDescription& list : listDescriptions())
        keys << list.exportKey;
    return keys.join(QStringLiteral(", "));
}

} // namespace

QString helpText() {
    return QStringLiteral(
               "Aufruf:\n"
               "  mappenlupe                        Fenster öffnen\n"
               "  mappenlupe DATEI.xls              Fenster öffnen und die Arbeitsmappe gleich "
               "laden\n"
               "  mappenlupe inventory DATEI...     Inventar ohne Fenster als JSON auf die "
               "Standardausgabe\n"
               "  mappenlupe inventory --csv ORDNER DATEI...\n"
               "                                    Inventar als CSV-Dateien in ORDNER\n"
               "  mappenlupe inventory --csv-excel ORDNER DATEI...\n"
               "                                    dasselbe für ein deutsches Excel (Semikolon,\n"
               "                                    UTF-8 mit BOM)\n"
               "  mappenlupe inventory --xlsx DATEI.xlsx DATEI...\n"
               "                                    Inventar als Excel-Arbeitsmappe: ein Blatt je\n"
               "                                    Liste und das Protokoll; bei mehreren Dateien\n"
               "                                    vorn die Spalte „Datei“\n"
               "  Grenzen für inventory (ganze Zahlen):\n"
               "    --max-size MB                   größere Dateien nicht lesen (Vorgabe 512)\n"
               "    --engine-memory MB              Speichergrenze der Tabellenkalkulation "
               "(Vorgabe\n"
               "                                    2048, 0: keine)\n"
               "    --recycle-after N               sie nach N Arbeitsmappen neu starten (100, "
               "0: nie)\n"
               "    --recycle-above MB              sie neu starten, wenn sie mehr belegt (1024, "
               "0: nie)\n"
               "  mappenlupe scan [--db ZIEL] [--jobs N] [--timeout SEKUNDEN] [--quick]\n"
               "                  [--ohne-personen] PFAD...\n"
               "                                    Arbeitsmappen und Ordner (rekursiv: .xls, "
               ".xlsx,\n"
               "                                    .xlsm, .xlsb, .ods) in eine Datenbank: ZIEL "
               "ist eine\n"
               "                                    SQLite-Datei (Vorgabe mappenlupe.sqlite) oder "
               "eine\n"
               "                                    postgresql://-URL. Erst liest ein "
               "Schnelldurchgang\n"
               "                                    jede Datei ohne Tabellenkalkulation "
               "(Format, Größe,\n"
               "                                    SHA-256, Zählungen, Dokumenteigenschaften), "
               "dann\n"
               "                                    inventarisiert der Tiefenlauf jeden Inhalt "
               "einmal,\n"
               "                                    auch wenn er mehrfach vorkommt;\n"
               "                                    N Tabellenkalkulationen nebeneinander "
               "(Vorgabe: je\n"
               "                                    Kern eine), höchstens SEKUNDEN je "
               "Arbeitsmappe (600);\n"
               "                                    die Grenzen von inventory gelten je "
               "Tabellenkalkulation;\n"
               "                                    --quick nur der Schnelldurchgang; "
               "--ohne-personen\n"
               "                                    Pseudonyme statt Autoren, Besitzern und "
               "Benutzerordnern\n"
               "  mappenlupe report [--db ZIEL] --html DATEI\n"
               "                                    Übersicht der Datenbank als eine HTML-Seite\n"
               "  mappenlupe tokens FORMEL          Tokens einer Formel als JSON\n"
               "  mappenlupe tokens --tree FORMEL   Token-Baum einer Formel, eine Zeile je Token\n"
               "                                    (FORMEL - liest die Formel von der "
               "Standardeingabe)\n"
               "  mappenlupe diff [--json] [--format-apart] ALT NEU\n"
               "                                    Unterschiede zweier Inventare (JSON-Dateien "
               "von\n"
               "                                    inventory oder Arbeitsmappen) als Text oder "
               "JSON;\n"
               "                                    --format-apart führt die durch die "
               "Dateiformate\n"
               "                                    bedingten Unterschiede getrennt, mit Grund\n"
               "  mappenlupe --help | --version\n"
               "\n") +
           wrapped(QStringLiteral(
                       "inventory führt je Datei aus, was „&Öffnen“ im Fenster ausführt "
                       "(allgemeiner Bericht, %1), dazu %2. Eine Datei ergibt ein JSON-Objekt, "
                       "mehrere ein Array in der Reihenfolge der Argumente. Mit --csv entstehen "
                       "je Datei <Name>.<Liste>.csv (UTF-8, RFC\u00a04180; Listen: %3) und "
                       "<Name>.protokoll.txt; bei einem Fehler zusätzlich <Name>.fehler.txt. Die "
                       "Arbeitsmappen selbst werden nie geschrieben; ihre Makros laufen nie.")
                       .arg(openedLists(), cellWalks(), exportKeys())) +
           QStringLiteral("\n"
                          "Exit-Status: 0 erfolgreich, 1 eine Datei konnte nicht geöffnet, "
                          "gelesen oder\n"
                          "geschrieben werden (die übrigen wurden bearbeitet), 2 falsche "
                          "Argumente,\n"
                          "3 keine Tabellenkalkulation startbar. scan: 0 alle Arbeitsmappen "
                          "fertig, 1 einige\n"
                          "fehlgeschlagen (mit Grund in der Datenbank); ein zweiter Lauf "
                          "überspringt\n"
                          "unveränderte und setzt einen abgebrochenen fort. diff: 0 keine "
                          "Unterschiede,\n"
                          "1 Unterschiede, 2 falsche Argumente oder eine Seite nicht lesbar, 3 "
                          "keine\n"
                          "Tabellenkalkulation startbar; mit --format-apart zählen nur die "
                          "nicht durch die\n"
                          "Dateiformate bedingten Unterschiede.\n");
}
