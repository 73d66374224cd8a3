// The formulas report walks every cell through the automation layer (Cells.Item, Formula,
// Address, Value, Text). How long does that take on a sheet of 100,000 formula cells, served
// from the engine's bulk cache and asked of LibreOffice cell by cell?
//
// usage: bench_lo_cells [rows of the uncached walk, default 200]
// The uncached walk covers only the first rows of the sheet and is extrapolated to all of it.
#include "AutomationError.h"
#include "Fixtures.h"
#include "LibreOfficeEngine.h"
#include "Variant.h"

#include <cstdio>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <unistd.h>

using excel::Variant;

namespace {

constexpr int kRows = 10000;

// The first row's formulas in LibreOffice's form, filled down: numbers, texts, logical results,
// references to another sheet, and a share of error results.
QJsonArray firstRow() {
    return QJsonArray{
        "=ROW()",
        "=A1*2",
        "=SUM(A1:B1)",
        "=IF(A1>5;\"groß\";\"klein\")",
        "=$Daten.$B$1+A1",
        "=IF(MOD(A1;50)=0;1/0;A1/7)",
        "=B1>10",
        "=VLOOKUP(MOD(A1;5);$Daten.$A$1:$B$3;2;0)",
        "=CONCATENATE(\"Z\";A1)",
        "=ROUND(B1/3;2)",
    };
}

// Made once by the fixture builder (LibreOffice) and kept in the build folder.
QString workbook() {
    const QString path = QStringLiteral(BENCH_DIR "/Formeln-100000.xls");
    if (QFile::exists(path))
        return path;
    QJsonArray rows;
    rows.append(firstRow()); // braces around one array would copy it
    const QJsonObject block{{"at", "A1"}, {"rows", rows}, {"fillTo", kRows}};
    const QJsonObject formulas{{"name", "Formeln"}, {"blocks", QJsonArray{block}}};
    const QJsonObject data{
        {"name", "Daten"},
        {"cells",
         QJsonObject{{"A1", 1}, {"A2", 2}, {"A3", 3}, {"B1", 10}, {"B2", 20}, {"B3", 30}}}};
    const QJsonObject book{{"file", "Formeln-100000.xls"}, {"sheets", QJsonArray{formulas, data}}};
    const QJsonObject spec{{"workbooks", QJsonArray{book}}};
    std::printf("building %s once ...\n", qPrintable(path));
    QElapsedTimer clock;
    clock.start();
    QString error;
    if (!fixtures::buildWorkbooks(QJsonDocument(spec).toJson(QJsonDocument::Compact),
                                  QStringLiteral(BENCH_DIR), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return QString();
    }
    std::printf("  built in %.1f s\n", clock.elapsed() / 1000.0);
    return path;
}

struct Walk {
    qint64 cells = 0;
    qint64 formulas = 0;
    qint64 errors = 0;
    double seconds = 0;
};

// The formulas report's walk: every cell of the block from A1 with the used range's size, at most
// maxRows rows a sheet.
Walk walk(const Variant& app, int maxRows) {
    Walk result;
    QElapsedTimer clock;
    clock.start();
    const int sheets = app.get("ActiveWorkbook").get("Sheets").get("Count").toInt();
    for (int i = 1; i <= sheets; ++i) {
        const Variant sheet = app.get("ActiveWorkbook").get("Sheets").call("Item", {i});
        sheet.get("Name");
        int rows = 0;
        int columns = 0;
        try {
            columns = sheet.get("UsedRange").get("Columns").get("Count").toInt();
            rows = sheet.get("UsedRange").get("Rows").get("Count").toInt();
        } catch (const excel::AutomationError&) {
        }
        rows = std::min(rows, maxRows);
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= columns; ++c) {
                const Variant cell = sheet.get("Cells").call("Item", {r, c});
                ++result.cells;
                try {
                    if (cell.get("Formula").isEmpty())
                        continue;
                    if (!cell.get("Formula").toString().startsWith(QLatin1Char('=')))
                        continue;
                    cell.get("Address");
                    ++result.formulas;
                    if (cell.get("Value").isError()) {
                        cell.get("Text");
                        ++result.errors;
                    }
                } catch (const excel::AutomationError&) {
                }
            }
        }
    }
    result.seconds = clock.nsecsElapsed() / 1e9;
    return result;
}

struct Engine {
    QTemporaryDir folder;
    std::unique_ptr<excel::Engine> engine;
    Variant app;

    explicit Engine(bool bulkCache) {
        lo::EngineOptions options;
        options.profileDir = folder.filePath(QStringLiteral("profile"));
        options.pipeName = QStringLiteral("mappenlupe-bench-%1-%2").arg(getpid()).arg(bulkCache);
        options.headless = true;
        options.bulkCache = bulkCache;
        QString error;
        engine = excel::LibreOfficeEngineFactory(options).connect(&error);
        if (!engine) {
            std::fprintf(stderr, "no engine: %s\n", qPrintable(error));
            std::exit(1);
        }
        app = engine->application();
    }
    ~Engine() {
        app.call("Quit");
        app = Variant();
    }

    double open(const QString& path) {
        QElapsedTimer clock;
        clock.start();
        app.get("Workbooks").call("Open", {path});
        return clock.nsecsElapsed() / 1e9;
    }
};

void print(const char* what, const Walk& w) {
    std::printf("%-34s %8lld cells %8lld formulas %6lld errors %9.3f s  %8.2f us/cell\n", what,
                w.cells, w.formulas, w.errors, w.seconds, w.seconds * 1e6 / double(w.cells));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int uncachedRows = argc > 1 ? std::atoi(argv[1]) : 200;
    const QString path = workbook();
    if (path.isEmpty())
        return 1;

    Walk cached;
    {
        Engine e(true);
        std::printf("open (bulk cache)                  %9.3f s\n", e.open(path));
        cached = walk(e.app, kRows);
        print("walk with bulk cache, first", cached);
        print("walk with bulk cache, again", walk(e.app, kRows));
    }
    Walk direct;
    {
        Engine e(false);
        std::printf("open (no cache)                    %9.3f s\n", e.open(path));
        direct = walk(e.app, uncachedRows);
        print("walk cell by cell (first rows)", direct);
    }
    const double extrapolated = direct.seconds / double(direct.cells) * double(cached.cells);
    std::printf("cell by cell, extrapolated to %lld cells: %.1f s\n", cached.cells, extrapolated);
    std::printf("bulk cache is %.0f times faster (first walk, cache filling included)\n",
                extrapolated / cached.seconds);
    return 0;
}
