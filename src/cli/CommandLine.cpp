#include "CommandLine.h"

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

// The inventory's numeric options and where each goes.
struct LimitOption {
    QLatin1String name;
    std::optional<qint64> CommandLine::*field;
    qint64 least; // smallest accepted value
};

const LimitOption kLimitOptions[] = {
    {QLatin1String("--max-size"), &CommandLine::maxFileMegabytes, 1},
    {QLatin1String("--engine-memory"), &CommandLine::engineMemoryMegabytes, 0},
    {QLatin1String("--recycle-after"), &CommandLine::recycleAfterWorkbooks, 0},
    {QLatin1String("--recycle-above"), &CommandLine::recycleAboveMegabytes, 0},
};

// A limit's value: a whole number from least to a million.
std::optional<qint64> limitValue(const QString& text, qint64 least) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < least || value > 1000000 || text.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return value;
}

struct OutputOption {
    QString name;
    QString what; // what follows it, for the messages
    bool forExcel;
    bool xlsx;
};

const OutputOption kOutputOptions[] = {
    {QStringLiteral("--csv"), QStringLiteral("der Ordner"), false, false},
    {QStringLiteral("--csv-excel"), QStringLiteral("der Ordner"), true, false},
    {QStringLiteral("--xlsx"), QStringLiteral("die Datei"), false, true},
};

CommandLine parseInventory(const QStringList& arguments) {
    CommandLine result;
    result.mode = CommandLine::Mode::Inventory;
    const OutputOption* given = nullptr;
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
        const LimitOption* limit = nullptr;
        for (const LimitOption& option : kLimitOptions) {
            if (argument == option.name || argument.startsWith(option.name + QLatin1Char('=')))
                limit = &option;
        }
        if (limit) {
            QString text;
            if (argument == limit->name) {
                if (i + 1 == arguments.size())
                    return invalid(QStringLiteral("Zu %1 fehlt die Zahl.").arg(limit->name));
                text = arguments[++i];
            } else {
                text = argument.mid(limit->name.size() + 1);
            }
            if ((result.*limit->field).has_value())
                return invalid(QStringLiteral("%1 ist mehrfach angegeben.").arg(limit->name));
            result.*limit->field = limitValue(text, limit->least);
            if (!(result.*limit->field).has_value()) {
                return invalid(QStringLiteral("%1 braucht eine ganze Zahl von %2 bis 1000000, "
                                              "nicht „%3“.")
                                   .arg(limit->name)
                                   .arg(limit->least)
                                   .arg(text));
            }
            continue;
        }
        // One output instead of JSON: CSV files in a folder (also for Excel) or an Excel file.
        const OutputOption* output = nullptr;
        for (const OutputOption& option : kOutputOptions) {
            if (argument == option.name || argument.startsWith(option.name + QLatin1Char('=')))
                output = &option;
        }
        if (!output)
            return invalid(QStringLiteral("Unbekannte Option „%1“.").arg(argument));
        QString target;
        if (argument == output->name) {
            if (i + 1 == arguments.size())
                return invalid(QStringLiteral("Zu %1 fehlt %2.").arg(output->name, output->what));
            target = arguments[++i];
        } else {
            target = argument.mid(output->name.size() + 1);
        }
        if (given == output)
            return invalid(QStringLiteral("%1 ist mehrfach angegeben.").arg(output->name));
        if (given)
            return invalid(
                QStringLiteral("%1 und %2 schließen einander aus.").arg(given->name, output->name));
        if (target.isEmpty())
            return invalid(QStringLiteral("Zu %1 fehlt %2.").arg(output->name, output->what));
        given = output;
        if (output->xlsx) {
            result.xlsxFile = target;
        } else {
            result.csvFolder = target;
            result.csvForExcel = output->forExcel;
        }
    }
    if (result.files.isEmpty())
        return invalid(QStringLiteral("inventory braucht mindestens eine Datei."));
    for (const QString& file : result.files) {
        if (file.isEmpty())
            return invalid(QStringLiteral("Ein Dateiname ist leer."));
    }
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

QString versionText() {
    return QStringLiteral("mappenlupe " MAPPENLUPE_VERSION "\n");
}
