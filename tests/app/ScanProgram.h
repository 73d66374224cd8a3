#pragma once

#include <csignal>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The scan tests' common ground: the program run as a process under a private cache and temp
// folder, and what its summary line says.
namespace scanProgram {

struct Run {
    int status = -1;
    QString err;

    // "N fertig" of the summary line; -1 without one.
    int done() const { return count(QStringLiteral("fertig")); }
    int unchanged() const { return count(QStringLiteral("unverändert übersprungen")); }
    int count(const QString& what) const {
        const auto match = QRegularExpression(QStringLiteral("(\\d+) ") + what).match(err);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }
};

inline QProcess* start(const QStringList& arguments, const QString& cache, const QString& temp) {
    auto* process = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    env.insert(QStringLiteral("TMPDIR"), temp);
    process->setProcessEnvironment(env);
    process->start(QStringLiteral(ML_MAPPENLUPE), arguments);
    return process;
}

inline Run finish(QProcess* process) {
    Run run;
    if (process->waitForFinished(600000) && process->exitStatus() == QProcess::NormalExit)
        run.status = process->exitCode();
    else
        process->kill();
    process->waitForFinished();
    run.err = QString::fromUtf8(process->readAllStandardError());
    delete process;
    return run;
}

// The process and every process below it, killed at once with SIGKILL: what a crash of the
// machine's session would leave behind.
inline void killTree(qint64 pid) {
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    QList<qint64> below;
    if (children.open(QIODevice::ReadOnly)) {
        for (const QByteArray& child : children.readAll().split(' ')) {
            if (!child.trimmed().isEmpty())
                below << child.trimmed().toLongLong();
        }
    }
    ::kill(pid_t(pid), SIGKILL);
    for (const qint64 child : below)
        killTree(child);
}

// count small workbooks of distinct contents, Klein01.xls, Klein02.xls, ... (each one formula,
// its own value), for a fixture spec's "workbooks".
inline QByteArray smallVariants(int count) {
    QByteArray entries;
    for (int i = 1; i <= count; ++i) {
        entries += QStringLiteral("%1{\"file\": \"Klein%2.xls\", \"sheets\": [{\"name\": "
                                  "\"Blatt\", \"cells\": {\"A1\": %3, \"A2\": \"=A1+1\"}}]}")
                       .arg(i == 1 ? QString() : QStringLiteral(", "))
                       .arg(i, 2, 10, QLatin1Char('0'))
                       .arg(i)
                       .toUtf8();
    }
    return entries;
}

// The variants copied into folder under names 01.xls, 02.xls, ...: as many workbooks to
// inventory as files.
inline bool variants(const QString& fixtures, const QString& folder, int count) {
    QDir().mkpath(folder);
    for (int i = 1; i <= count; ++i) {
        const QString number = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        if (!QFile::copy(QStringLiteral("%1/Klein%2.xls").arg(fixtures, number),
                         QStringLiteral("%1/%2.xls").arg(folder, number)))
            return false;
    }
    return true;
}

// Copies of one workbook under names 01.xls, 02.xls, ...: one content.
inline bool copies(const QString& workbook, const QString& folder, int count) {
    QDir().mkpath(folder);
    for (int i = 1; i <= count; ++i) {
        if (!QFile::copy(workbook,
                         QStringLiteral("%1/%2.xls").arg(folder).arg(i, 2, 10, QLatin1Char('0'))))
            return false;
    }
    return true;
}

} // namespace scanProgram
