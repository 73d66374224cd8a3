#include "BenchSupport.h"

#include "CellWalk.h"
#include "CellWalkProgress.h"
#include "FormelnList.h"
#include "Protocol.h"
#include "ReportContext.h"

#include <QFile>
#include <unistd.h>

namespace {

class BenchContext : public ReportContext {
public:
    explicit BenchContext(excel::Variant app) : m_app(std::move(app)) {}
    excel::Variant application() const override { return m_app; }
    QString pagePassword() const override { return QString(); }
    void progressStep() override {}
    Protocol& protocol() override { return m_protocol; }
    bool excelInit() const override { return true; }
    int workbookState() const override { return 1; }
    bool activateSheet(const QString&) override { return true; }
    void highlightArea(int, int, int, int) override {}

private:
    excel::Variant m_app;
    Protocol m_protocol;
};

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

qint64 writeCalls(long pid) {
    QFile file(pid ? QStringLiteral("/proc/%1/io").arg(pid) : QStringLiteral("/proc/self/io"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("syscw:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return 0;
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
