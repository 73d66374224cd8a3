/*
 * Starts and stops private LibreOffice engines for tests, then scans /proc to check what they
 * leave behind. TestEngine fixes the options for one instance. RunningEngine connects through
 * those options and keeps the engine and its application object until stop. The scans count
 * processes still accepting on a given pipe and children of this process that were never reaped.
 */
#include "EngineTestSupport.h"

#include <atomic>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <unistd.h>

TestEngine::TestEngine() {
    static std::atomic<int> counter{0};
    options.profileDir = folder.filePath(QStringLiteral("profile"));
    // The pid keeps parallel test processes apart and the counter keeps engines within one process
    // apart: the third engine in process 4711 gets mappenlupe-test-4711-2.
    options.pipeName =
        QStringLiteral("mappenlupe-test-%1-%2").arg(getpid()).arg(counter.fetch_add(1));
    options.headless = true;
    options.callTimeoutMs = 4000;
}

std::unique_ptr<excel::Engine> TestEngine::connect(QString* error) {
    excel::LibreOfficeEngineFactory factory(options);
    QString message;
    auto engine = factory.connect(&message);
    if (error)
        *error = message;
    return engine;
}

bool RunningEngine::start(QString* error) {
    engine = setup.connect(error);
    if (!engine)
        return false;
    app = engine->application();
    return true;
}

void RunningEngine::stop() {
    // Remote references go before the engine that serves them.
    app = excel::Variant();
    if (engine)
        engine->terminate();
    engine.reset();
}

void closeAllWorkbooks(const excel::Variant& application) {
    const excel::Variant books = application.get("Workbooks");
    while (books.get("Count").toInt() > 0)
        books.call("Item", {1}).call("Close");
}

int officeProcessesListening(const QString& pipeName) {
    // The trailing ; stops a shorter name from matching a longer one, so ...-4711-1; is not found
    // in a command line that names ...-4711-10.
    const QByteArray accept = "--accept=pipe,name=" + pipeName.toUtf8() + ";";
    int count = 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(accept))
            ++count;
    }
    return count;
}

int zombieChildren() {
    int count = 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ..."
        const QByteArray text = stat.readAll();
        // Fields are taken after the last ')' because the command name may hold blanks or
        // parentheses: for "9 (a b) Z 4711 ..." the fields start with "Z" and "4711".
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[0] == "Z" && fields[1].toInt() == getpid())
            ++count;
    }
    return count;
}
