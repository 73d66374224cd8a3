// Feeds arbitrary argument lists (the input split at NUL bytes, each part read as UTF-8) to the
// command line reader and checks what every result must satisfy. When the arguments ask for
// "tokens -", the whole input is also the formula on standard input.
#include "CommandLine.h"
#include "DatabaseTarget.h"
#include "TokenDump.h"

#include <cstdint>
#include <cstdlib>
#include <QBuffer>
#include <QJsonDocument>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

QStringList argumentsOf(const uint8_t* data, size_t size) {
    QStringList arguments;
    if (size == 0)
        return arguments;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QByteArray& part : bytes.split('\0'))
        arguments << QString::fromUtf8(part);
    return arguments;
}

// "tokens -": a formula of any bytes gives JSON or tree lines without control characters, or a
// usage error.
void runTokensFromInput(const CommandLine& parsed, const uint8_t* data, size_t size) {
    QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer in(&input);
    QBuffer out;
    QBuffer err;
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int status = runTokens(parsed, in, out, err);
    require(status == kExitOk || (status == kExitUsage && out.data().isEmpty()));
    if (status != kExitOk)
        return;
    if (!parsed.tree) {
        require(!QJsonDocument::fromJson(out.data()).isNull());
        return;
    }
    for (const char c : out.data())
        require(c == '\n' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList arguments = argumentsOf(data, size);
    const CommandLine parsed = parseCommandLine(arguments);
    using Mode = CommandLine::Mode;

    require((parsed.mode == Mode::Invalid) == !parsed.error.isEmpty());
    require(parsed.mode != Mode::Invalid ||
            parsed.error.endsWith(QStringLiteral(" (Hilfe: mappenlupe --help)")));
    switch (parsed.mode) {
    case Mode::Window:
        require(parsed.files.size() <= 1);
        require(parsed.files.isEmpty() || !parsed.files.first().isEmpty());
        require(parsed.files.isEmpty() || arguments.contains(parsed.files.first()));
        break;
    case Mode::Inventory:
        require(!parsed.files.isEmpty());
        for (const QString& file : parsed.files)
            require(!file.isEmpty() && arguments.contains(file));
        require(arguments.first() == QStringLiteral("inventory"));
        break;
    case Mode::Scan:
        require(!parsed.files.isEmpty() && arguments.first() == QStringLiteral("scan"));
        for (const QString& file : parsed.files)
            require(!file.isEmpty() && arguments.contains(file));
        break;
    case Mode::ScanWorker:
        require(parsed.files.isEmpty() && arguments.first() == QStringLiteral("scan-worker"));
        break;
    case Mode::Report:
        require(parsed.files.isEmpty() && !parsed.htmlFile.isEmpty());
        require(arguments.first() == QStringLiteral("report"));
        break;
    case Mode::Tokens:
        require(!parsed.formula.isEmpty() && parsed.files.isEmpty());
        require(arguments.contains(parsed.formula));
        if (parsed.formula == QLatin1String("-"))
            runTokensFromInput(parsed, data, size);
        break;
    case Mode::Diff:
        require(parsed.files.size() == 2 && arguments.first() == QStringLiteral("diff"));
        for (const QString& file : parsed.files)
            require(!file.isEmpty() && arguments.contains(file));
        break;
    case Mode::Help:
    case Mode::Version:
    case Mode::Invalid:
        require(parsed.files.isEmpty() && parsed.formula.isEmpty());
        break;
    }
    require(parsed.csvFolder.isEmpty() || parsed.mode == Mode::Inventory);
    const bool scanning = parsed.mode == Mode::Scan || parsed.mode == Mode::ScanWorker;
    for (const auto& limit : {parsed.maxFileMegabytes, parsed.engineMemoryMegabytes,
                              parsed.recycleAfterWorkbooks, parsed.recycleAboveMegabytes})
        require(!limit ||
                ((parsed.mode == Mode::Inventory || scanning) && *limit >= 0 && *limit <= 1000000));
    require(!parsed.jobs || (parsed.mode == Mode::Scan && *parsed.jobs >= 1));
    require(!parsed.timeoutSeconds || (scanning && *parsed.timeoutSeconds >= 1));
    require(!parsed.workerSlot || parsed.mode == Mode::ScanWorker);
    require(parsed.htmlFile.isEmpty() || parsed.mode == Mode::Report);
    // The database named is one that can be opened: a SQLite file or a usable URL.
    QString databaseError;
    require(parsed.mode == Mode::Invalid ||
            scan::parseDatabaseTarget(parsed.database, &databaseError).has_value());
    require(!parsed.tree || parsed.mode == Mode::Tokens);
    require(!parsed.json || parsed.mode == Mode::Diff);
    require(!parsed.formatApart || parsed.mode == Mode::Diff);
    // Pure: the same arguments, the same answer.
    const CommandLine again = parseCommandLine(arguments);
    require(again.mode == parsed.mode && again.files == parsed.files &&
            again.csvFolder == parsed.csvFolder && again.formula == parsed.formula &&
            again.tree == parsed.tree && again.json == parsed.json &&
            again.formatApart == parsed.formatApart && again.error == parsed.error &&
            again.database == parsed.database && again.htmlFile == parsed.htmlFile);
    return 0;
}
