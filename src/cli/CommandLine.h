#pragma once

#include "ExitStatus.h"

#include <optional>
#include <QString>
#include <QStringList>

// What the program was asked to do by its arguments. Reading them is a pure function, so that
// every combination can be tested (and fuzzed) without starting anything.
struct CommandLine {
    enum class Mode {
        Window,     // the main window, optionally opening files.first() at once
        Inventory,  // "inventory FILE...": reports as JSON on standard output or CSV files
        Tokens,     // "tokens FORMULA": the parser window's token table or tree
        Scan,       // "scan PATH...": workbooks and folders into a database, by parallel workers
        ScanWorker, // "scan-worker": one of scan's workers (not for people: scan starts them)
        Report,     // "report --html FILE": a database's overview as one HTML page
        Diff,       // "diff OLD NEW": the differences of two inventories (files[0], files[1])
        Help,
        Version,
        Invalid, // error says what is wrong
    };

    Mode mode = Mode::Window;
    QStringList files;
    QString csvFolder;        // inventory: empty for JSON on standard output
    bool csvForExcel = false; // inventory: --csv-excel, CSV as a German Excel opens it
    QString xlsxFile;         // inventory: --xlsx, one Excel workbook instead of JSON
    // inventory: limits given as options; unset ones keep the engine's defaults.
    std::optional<qint64> maxFileMegabytes;      // --max-size MB
    std::optional<qint64> engineMemoryMegabytes; // --engine-memory MB (0: no limit)
    std::optional<qint64> recycleAfterWorkbooks; // --recycle-after N (0: never)
    std::optional<qint64> recycleAboveMegabytes; // --recycle-above MB (0: never)
    // scan, scan-worker, report: the database, a SQLite file or a postgresql:// URL.
    QString database = QStringLiteral("mappenlupe.sqlite");
    std::optional<qint64> jobs;           // scan: --jobs N (default: the number of cores)
    std::optional<qint64> timeoutSeconds; // scan, scan-worker: --timeout S for one workbook
    std::optional<qint64> workerSlot;     // scan-worker: --slot N, which of scan's workers
    bool quickOnly = false;               // scan: --quick, the quick pass alone
    bool withoutNames = false;            // scan: --ohne-personen, pseudonyms for people
    QString htmlFile;                     // report: --html FILE
    QString formula;                      // tokens: "-" for the text on standard input
    bool tree = false;                    // tokens: the "Token Tree" lines instead of JSON
    bool json = false;                    // diff: JSON instead of text
    bool formatApart = false;             // diff: --format-apart, format-caused ones apart
    QString error;                        // German, for standard error
};

// arguments: without the program name.
CommandLine parseCommandLine(const QStringList& arguments);

// The program's version and the engine's release (empty: none found).
QString versionText(const QString& engineRelease);
