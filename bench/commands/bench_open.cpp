// Where the time of opening a workbook goes: the engine's start, the blank workbook, the load and
// each report of the analysis, for a first open in a fresh engine and for the opens after it.
// Run it under a display (xvfb-run) to time the engine as the window drives it, with its
// document windows; without one the engine runs headless. The first run makes the profile; time
// the second.
//
//   bench_open WORKBOOK.xls [OPENS]
#include "CommandLineHost.h"
#include "ExcelHandler.h"
#include "LibreOfficeEngine.h"
#include "ProgressDisplay.h"
#include "ReportChain.h"
#include "WorkbookCommands.h"

#include <cstdio>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

namespace {

class NoProgress : public ProgressDisplay {
public:
    void start(const QString&, const QString&, int) override {}
    bool isRunning() const override { return false; }
    void setSubtitle(const QString&) override {}
    void setDone(int) override {}
    void end() override {}
};

void print(const char* what, qint64 ns) {
    std::printf("  %-28s %8.3f s\n", what, ns / 1e9);
}

template <typename Work> qint64 timed(Work&& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "bench_open WORKBOOK.xls [OPENS]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int opens = argc > 2 ? std::atoi(argv[2]) : 3;
    // An instance of its own (pipe by process), with a profile kept between runs: the first start
    // of a profile costs more than anything measured here.
    lo::EngineOptions options;
    options.pipeName =
        QStringLiteral("mappenlupe-bench-open-%1").arg(QCoreApplication::applicationPid());
    options.profileDir = QDir::temp().filePath(QStringLiteral("mappenlupe-bench-open-profile"));
    ExcelHandler::SetEngineFactory(std::make_shared<excel::LibreOfficeEngineFactory>(options));
    NoProgress progress;
    CommandLineHost host(progress);
    WorkbookCommands commands(host);

    std::printf("%s, engine %s\n", argv[1],
                qEnvironmentVariableIsEmpty("DISPLAY") ? "headless" : "with display");
    bool connected = false;
    print("engine start", timed([&] { connected = commands.connectExcel(); }));
    if (!connected) {
        std::fprintf(stderr, "no engine: %s\n", qPrintable(ExcelHandler::LastConnectError()));
        return 3;
    }
    for (int n = 1; n <= opens; ++n) {
        std::printf("open %d:\n", n);
        qint64 total = 0;
        const auto step = [&total](const char* what, qint64 ns) {
            print(what, ns);
            total += ns;
        };
        step("blank workbook", timed([] { ExcelHandler::NewWorkbook(); }));
        bool opened = false;
        step("load", timed([&] { opened = ExcelHandler::OpenWorkbook(path); }));
        if (!opened) {
            std::fprintf(stderr, "not opened: %s\n", qPrintable(ExcelHandler::LastOpenError()));
            return 1;
        }
        commands.clearInfos();
        for (const ReportChainStep& report : reportChain()) {
            const QByteArray name = report.subtitle ? report.subtitle : "Allg. Daten";
            step(name.constData(), timed([&] { report.run(commands, commands.lists()); }));
        }
        print("total", total);
        ExcelHandler::CloseWorkbook(false);
    }
    commands.quitExcel();
    return 0;
}
