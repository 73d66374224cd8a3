#include "BenchSupport.h"

#include "CellWalk.h"
#include "CellWalkProgress.h"
#include "FormelnList.h"

#include <QFile>
#include <unistd.h>

namespace {

double statusFieldMB(const QString& statusFile, const QByteArray& field) {
    QFile file(statusFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

} // namespace

void resetPeakMemory() {
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

double peakMemoryMB() {
    return statusFieldMB(QStringLiteral("/proc/self/status"), "VmHWM:");
}

double peakMemoryMB(long pid) {
    return statusFieldMB(QStringLiteral("/proc/%1/status").arg(pid), "VmHWM:");
}

double cpuSeconds(long pid) {
    QFile file(pid ? QStringLiteral("/proc/%1/stat").arg(pid) : QStringLiteral("/proc/self/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // "pid (comm) state ..." with utime and stime the 12th and 13th fields after the name.
    const QByteArray text = file.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) /
           double(sysconf(_SC_CLK_TCK));
}

void listFormeln(const excel::Variant& app, ReportList& list, const std::function<void()>& atShow) {
    BenchContext ctx(app);
    CellWalkProgress progress(cellsToVisit(app), [&atShow](int) {
        if (atShow)
            atShow();
    });
    progress.start();
    list.clear();
    getFormelnInfos(ctx, list, progress);
}
