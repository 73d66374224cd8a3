#pragma once

#include <atomic>
#include <memory>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/types.h>

namespace lo {

// One soffice.bin: spawned by us (a child that dies with our process) or found listening at our
// pipe (an instance of an earlier connection of this program).
class OfficeProcess {
public:
    struct Setup {
        QString program;    // path of soffice.bin
        QString profileDir; // private user installation
        QString pipeName;
        bool headless = true;
        qint64 memoryLimitBytes = 0; // the engine's data segment (RLIMIT_DATA); 0: none
    };

    ~OfficeProcess();

    // Spawns soffice.bin; nullptr and *errorMessage when that fails.
    static std::unique_ptr<OfficeProcess> spawn(const Setup& setup, QString* errorMessage);
    // The soffice.bin whose command line accepts on pipeName, or nullptr.
    static std::unique_ptr<OfficeProcess> findListening(const QString& pipeName);

    pid_t pid() const { return m_pid; }
    // Non-blocking; reaps a child that ended. exitStatus is the exit code, or -1 after a signal.
    bool hasExited(int* exitStatus = nullptr);
    bool waitForExit(int milliseconds);
    // SIGKILL; safe to call from any thread (no reaping).
    void signalKill() const;
    // SIGKILL and wait until it is gone.
    void kill();
    // Resident memory now, in bytes (0 when unknown).
    qint64 residentBytes() const;

    // SIGKILL to every engine this process spawned and has not reaped; only async-signal-safe
    // calls, for a signal handler.
    static void killAllSpawned();

private:
    OfficeProcess(pid_t pid, bool child) : m_pid(pid), m_child(child) {}
    void forget();

    pid_t m_pid;
    bool m_child;
    bool m_exited = false;
    int m_exitStatus = 0;
    // TMPDIR of a spawned engine: what LibreOffice leaves there goes with this object.
    std::unique_ptr<QTemporaryDir> m_tempFolder;
};

} // namespace lo
