#include "CommandLine.h"

#include "DatabaseTarget.h"

#include <algorithm>
#include <QSet>
#include <vector>

namespace {

const QString kUsageHint = QStringLiteral(" (Hilfe: mappenlupe --help)");

CommandLine invalid(const QString& error) {
    CommandLine result;
    result.mode = CommandLine::Mode::Invalid;
    result.error = error + kUsageHint;
    return result;
}

bool isOption(const QString& argument) {
    return argument.size() > 1 && argument.startsWith(QLatin1Char('-'));
}

bool asksForHelp(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--"))
            return false;
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return true;
    }
    return false;
}

// A numeric option and where it goes.
struct NumberOption {
    QLatin1String name;
    std::optional<qint64> CommandLine::*field;
    qint64 least; // smallest accepted value
};

// An option that takes a text, never empty.
struct TextOption {
    QLatin1String name;
    QString CommandLine::*field;
    QString missing;                   // German: what is missing after it
    bool CommandLine::*flag = nullptr; // set when given
};

const NumberOption kLimits[] = {
    {QLatin1String("--max-size"), &CommandLine::maxFileMegabytes, 1},
    {QLatin1String("--engine-memory"), &CommandLine::engineMemoryMegabytes, 0},
    {QLatin1String("--recycle-after"), &CommandLine::recycleAfterWorkbooks, 0},
    {QLatin1String("--recycle-above"), &CommandLine::recycleAboveMegabytes, 0},
};
const NumberOption kJobs{QLatin1String("--jobs"), &CommandLine::jobs, 1};
const NumberOption kTimeout{QLatin1String("--timeout"), &CommandLine::timeoutSeconds, 1};
const NumberOption kSlot{QLatin1String("--slot"), &CommandLine::workerSlot, 0};
const TextOption kCsv{QLatin1String("--csv"), &CommandLine::csvFolder,
                      QStringLiteral("der Ordner")};
const TextOption kCsvExcel{QLatin1String("--csv-excel"), &CommandLine::csvFolder,
                           QStringLiteral("der Ordner"), &CommandLine::csvForExcel};
const TextOption kXlsx{QLatin1String("--xlsx"), &CommandLine::xlsxFile,
                       QStringLiteral("die Datei")};
const TextOption kDatabase{QLatin1String("--db"), &CommandLine::database,
                           QStringLiteral("die Datenbank")};
const TextOption kHtml{QLatin1String("--html"), &CommandLine::htmlFile,
                       QStringLiteral("die Datei")};

// An option that takes no value.
struct FlagOption {
    QLatin1String name;
    bool CommandLine::*field;
};

const FlagOption kQuick{QLatin1String("--quick"), &CommandLine::quickOnly};
const FlagOption kWithoutNames{QLatin1String("--ohne-personen"), &CommandLine::withoutNames};

// Which options a command takes; of the exclusive ones at most one may be given.
struct CommandOptions {
    std::vector<NumberOption> numbers;
    std::vector<TextOption> texts;
    std::vector<QLatin1String> exclusive;
    std::vector<FlagOption> flags = {};
};

// A number's value: a whole number from least to a million.
std::optional<qint64> numberValue(const QString& text, qint64 least) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < least || value > 1000000 || text.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return value;
}

// The option's value when argument is that option ("--name VALUE" or "--name=VALUE"); advances
// i past a separate value. Empty optional when argument is another option; error when the value
// is missing.
std::optional<QString> optionValue(QLatin1String name, const QStringList& arguments, qsizetype& i,
                                   bool* missing) {
    const QString& argument = arguments[i];
    if (argument == name) {
        if (i + 1 == arguments.size()) {
            *missing = true;
            return QString();
        }
        return arguments[++i];
    }
    if (argument.startsWith(name + QLatin1Char('=')))
        return argument.mid(name.size() + 1);
    return std::nullopt;
}

// Reads a command's options into result; the other arguments (and all after "--") go to
// result.files. An empty error when all is well.
QString readOptions(const QStringList& arguments, const CommandOptions& options,
                    CommandLine& result) {
    QSet<QString> given;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (optionsEnded || !isOption(argument)) {
            result.files << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        bool missing = false;
        bool known = false;
        for (const FlagOption& option : options.flags) {
            if (argument == option.name) {
                if (given.contains(option.name))
                    return QStringLiteral("%1 ist mehrfach angegeben.").arg(option.name);
                given.insert(option.name);
                result.*option.field = true;
                known = true;
            } else if (argument.startsWith(option.name + QLatin1Char('='))) {
                return QStringLiteral("%1 nimmt keinen Wert.").arg(option.name);
            }
        }
        for (const NumberOption& option : options.numbers) {
            if (known)
                break;
            const std::optional<QString> text = optionValue(option.name, arguments, i, &missing);
            if (missing)
                return QStringLiteral("Zu %1 fehlt die Zahl.").arg(option.name);
            if (!text)
                continue;
            if (given.contains(option.name))
                return QStringLiteral("%1 ist mehrfach angegeben.").arg(option.name);
            given.insert(option.name);
            result.*option.field = numberValue(*text, option.least);
            if (!(result.*option.field).has_value()) {
                return QStringLiteral("%1 braucht eine ganze Zahl von %2 bis 1000000, nicht „%3“.")
                    .arg(option.name)
                    .arg(option.least)
                    .arg(*text);
            }
            known = true;
            break;
        }
        for (const TextOption& option : options.texts) {
            if (known)
                break;
            const std::optional<QString> text = optionValue(option.name, arguments, i, &missing);
            if (!text)
                continue;
            if (missing || text->isEmpty())
                return QStringLiteral("Zu %1 fehlt %2.").arg(option.name, option.missing);
            if (given.contains(option.name))
                return QStringLiteral("%1 ist mehrfach angegeben.").arg(option.name);
            const bool exclusive = std::find(options.exclusive.begin(), options.exclusive.end(),
                                             option.name) != options.exclusive.end();
            for (const QLatin1String other : options.exclusive) {
                if (exclusive && given.contains(other))
                    return QStringLiteral("%1 und %2 schließen einander aus.")
                        .arg(other, option.name);
            }
            given.insert(option.name);
            result.*option.field = *text;
            if (option.flag)
                result.*option.flag = true;
            known = true;
        }
        if (!known)
            return QStringLiteral("Unbekannte Option „%1“.").arg(argument);
    }
    return {};
}

CommandLine parseWithOptions(const QStringList& arguments, CommandLine::Mode mode,
                             const CommandOptions& options) {
    CommandLine result;
    result.mode = mode;
    const QString error = readOptions(arguments, options, result);
    if (!error.isEmpty())
        return invalid(error);
    for (const QString& file : result.files) {
        if (file.isEmpty())
            return invalid(QStringLiteral("Ein Dateiname ist leer."));
    }
    QString databaseError;
    if (!scan::parseDatabaseTarget(result.database, &databaseError))
        return invalid(databaseError);
    return result;
}

std::vector<NumberOption> withLimits(std::vector<NumberOption> numbers) {
    numbers.insert(numbers.end(), std::begin(kLimits), std::end(kLimits));
    return numbers;
}

CommandLine parseInventory(const QStringList& arguments) {
    CommandLine result = parseWithOptions(
        arguments, CommandLine::Mode::Inventory,
        {withLimits({}), {kCsv, kCsvExcel, kXlsx}, {kCsv.name, kCsvExcel.name, kXlsx.name}});
    if (result.mode != CommandLine::Mode::Invalid && result.files.isEmpty())
        return invalid(QStringLiteral("inventory braucht mindestens eine Datei."));
    return result;
}

CommandLine parseScan(const QStringList& arguments) {
    CommandLine result =
        parseWithOptions(arguments, CommandLine::Mode::Scan,
                         {withLimits({kJobs, kTimeout}), {kDatabase}, {}, {kQuick, kWithoutNames}});
    if (result.mode != CommandLine::Mode::Invalid && result.files.isEmpty())
        return invalid(
            QStringLiteral("scan braucht mindestens eine Arbeitsmappe oder einen Ordner."));
    return result;
}

CommandLine parseScanWorker(const QStringList& arguments) {
    CommandLine result = parseWithOptions(arguments, CommandLine::Mode::ScanWorker,
                                          {withLimits({kTimeout, kSlot}), {kDatabase}});
    if (result.mode != CommandLine::Mode::Invalid && !result.files.isEmpty())
        return invalid(QStringLiteral("scan-worker nimmt keine Dateien."));
    return result;
}

CommandLine parseReport(const QStringList& arguments) {
    CommandLine result =
        parseWithOptions(arguments, CommandLine::Mode::Report, {{}, {kDatabase, kHtml}});
    if (result.mode == CommandLine::Mode::Invalid)
        return result;
    if (!result.files.isEmpty())
        return invalid(QStringLiteral("report nimmt keine Dateien; die Seite nennt --html DATEI."));
    if (result.htmlFile.isEmpty())
        return invalid(QStringLiteral("report braucht --html DATEI."));
    return result;
}

CommandLine parseTokens(const QStringList& arguments) {
    CommandLine result;
    result.mode = CommandLine::Mode::Tokens;
    QStringList formulas;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        if (optionsEnded || !isOption(argument))
            formulas << argument;
        else if (argument == QLatin1String("--"))
            optionsEnded = true;
        else if (argument == QLatin1String("--tree"))
            result.tree = true;
        else
            return invalid(QStringLiteral("Unbekannte Option „%1“.").arg(argument));
    }
    if (formulas.size() != 1) {
        return invalid(formulas.isEmpty()
                           ? QStringLiteral("tokens braucht eine Formel.")
                           : QStringLiteral("tokens nimmt genau eine Formel (in Anführungszeichen "
                                            "setzen, wenn sie Leerzeichen enthält)."));
    }
    // The tokenizer refuses an empty text; say so here rather than fail later.
    if (formulas.first().isEmpty())
        return invalid(QStringLiteral("Die Formel ist leer."));
    result.formula = formulas.first();
    return result;
}

CommandLine parseDiff(const QStringList& arguments) {
    CommandLine result;
    result.mode = CommandLine::Mode::Diff;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        if (optionsEnded || !isOption(argument))
            result.files << argument;
        else if (argument == QLatin1String("--"))
            optionsEnded = true;
        else if (argument == QLatin1String("--json"))
            result.json = true;
        else if (argument == QLatin1String("--format-apart"))
            result.formatApart = true;
        else
            return invalid(QStringLiteral("Unbekannte Option „%1“.").arg(argument));
    }
    if (result.files.size() != 2)
        return invalid(QStringLiteral("diff vergleicht genau zwei Dateien: ALT NEU."));
    if (result.files.contains(QString()))
        return invalid(QStringLiteral("Ein Dateiname ist leer."));
    return result;
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    if (asksForHelp(arguments)) {
        CommandLine result;
        result.mode = CommandLine::Mode::Help;
        return result;
    }
    if (arguments.isEmpty())
        return {};
    const QString& first = arguments.first();
    if (first == QLatin1String("--version")) {
        if (arguments.size() > 1)
            return invalid(QStringLiteral("--version nimmt keine weiteren Argumente."));
        CommandLine result;
        result.mode = CommandLine::Mode::Version;
        return result;
    }
    if (first == QLatin1String("inventory"))
        return parseInventory(arguments.mid(1));
    if (first == QLatin1String("tokens"))
        return parseTokens(arguments.mid(1));
    if (first == QLatin1String("scan"))
        return parseScan(arguments.mid(1));
    if (first == QLatin1String("scan-worker"))
        return parseScanWorker(arguments.mid(1));
    if (first == QLatin1String("report"))
        return parseReport(arguments.mid(1));
    if (first == QLatin1String("diff"))
        return parseDiff(arguments.mid(1));

    // The window, with one workbook to open at once.
    QStringList files = arguments;
    if (first == QLatin1String("--"))
        files.removeFirst();
    else if (isOption(first))
        return invalid(QStringLiteral("Unbekannte Option „%1“.").arg(first));
    if (files.size() != 1 || files.first().isEmpty()) {
        return invalid(files.isEmpty()
                           ? QStringLiteral("Nach -- fehlt die Datei.")
                           : QStringLiteral("Das Fenster öffnet genau eine Datei; mehrere Dateien "
                                            "nimmt „mappenlupe inventory DATEI...“."));
    }
    CommandLine result;
    result.files = files;
    return result;
}

QString versionText(const QString& engineRelease) {
    return QStringLiteral("mappenlupe " MAPPENLUPE_VERSION "\n") +
           (engineRelease.isEmpty() ? QStringLiteral("LibreOffice: nicht gefunden\n")
                                    : QStringLiteral("LibreOffice %1\n").arg(engineRelease));
}
