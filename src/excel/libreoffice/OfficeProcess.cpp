#include "OfficeProcess.h"

#include "RunFolders.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QUrl>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace lo {

namespace {

// Spawned engines not yet reaped, for killAllSpawned(); a slot holds a pid or 0.
constexpr int kSpawnedSlots = 16;
std::atomic<pid_t> g_spawned[kSpawnedSlots];

void remember(pid_t pid) {
    for (auto& slot : g_spawned) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, pid))
            return;
    }
}

std::vector<std::string> childEnvironment(bool headless, const QString& tempFolder) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string key = entry.substr(0, entry.find('='));
        // A fixed English locale gives Excel's English format codes ("General", "0.00") and
        // keeps file names in UTF-8; no session manager may restart or keep the instance.
        if (key == "LANG" || key == "LANGUAGE" || key.rfind("LC_", 0) == 0 ||
            key == "SESSION_MANAGER" || key == "SAL_USE_VCLPLUGIN" || key == "TMPDIR")
            continue;
        env.push_back(entry);
    }
    env.push_back("LANG=C.UTF-8");
    env.push_back("LC_ALL=C.UTF-8");
    // LibreOffice's temp files in a folder of ours, removed with the engine.
    if (!tempFolder.isEmpty())
        env.push_back("TMPDIR=" + QFile::encodeName(tempFolder).toStdString());
    if (!headless)
        env.push_back("SAL_USE_VCLPLUGIN=gen");
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

OfficeProcess::~OfficeProcess() {
    // A child must not outlive its handle as a zombie.
    if (m_child && !m_exited)
        kill();
}

void OfficeProcess::killAllSpawned() {
    for (auto& slot : g_spawned) {
        const pid_t pid = slot.load();
        if (pid > 0)
            ::kill(pid, SIGKILL);
    }
}

void OfficeProcess::forget() {
    for (auto& slot : g_spawned) {
        pid_t pid = m_pid;
        slot.compare_exchange_strong(pid, 0);
    }
}

qint64 OfficeProcess::residentBytes() const {
    QFile statm(QStringLiteral("/proc/%1/statm").arg(m_pid));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

std::unique_ptr<OfficeProcess> OfficeProcess::spawn(const Setup& setup, QString* errorMessage) {
    if (!QFile::exists(setup.program)) {
        *errorMessage =
            QStringLiteral("LibreOffice ist nicht installiert (%1 fehlt).").arg(setup.program);
        return nullptr;
    }
    QDir().mkpath(setup.profileDir);
    std::vector<std::string> args = {
        setup.program.toStdString(),
        "--invisible",
        "--nologo",
        "--norestore",
        "--nodefault",
        "--nolockcheck",
        ("-env:UserInstallation=" +
         QUrl::fromLocalFile(setup.profileDir).toString(QUrl::FullyEncoded).toStdString()),
        ("--accept=pipe,name=" + setup.pipeName.toStdString() + ";urp;StarOffice.ComponentContext"),
    };
    if (setup.headless)
        args.insert(args.begin() + 1, "--headless");
    auto tempFolder = makeRunFolder(QStringLiteral("lotemp"));
    std::vector<std::string> env =
        childEnvironment(setup.headless, tempFolder ? tempFolder->path() : QString());
    rlimit memoryLimit{};
    getrlimit(RLIMIT_DATA, &memoryLimit);
    if (setup.memoryLimitBytes > 0 &&
        (memoryLimit.rlim_max == RLIM_INFINITY || rlim_t(setup.memoryLimitBytes) < memoryLimit.rlim_max))
        memoryLimit.rlim_cur = rlim_t(setup.memoryLimitBytes);
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);

    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        *errorMessage = QStringLiteral("LibreOffice konnte nicht gestartet werden: %1")
                            .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here on. The engine dies with the program.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        syscall(SYS_close_range, 3U, ~0U, 0U);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // Its own process group: Ctrl+C at the terminal reaches the program, which ends the
        // engine in order, instead of both at once.
        setpgid(0, 0);
        setrlimit(RLIMIT_DATA, &memoryLimit);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    remember(pid);
    std::unique_ptr<OfficeProcess> process(new OfficeProcess(pid, true));
    process->m_tempFolder = std::move(tempFolder);
    return process;
}

std::unique_ptr<OfficeProcess> OfficeProcess::findListening(const QString& pipeName) {
    const QByteArray accept = "--accept=pipe,name=" + pipeName.toUtf8() + ";";
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool isPid = false;
        const pid_t pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> args = cmdline.readAll().split('\0');
        if (args.isEmpty() || !args.first().endsWith("soffice.bin"))
            continue;
        for (const QByteArray& arg : args) {
            if (arg.startsWith(accept))
                return std::unique_ptr<OfficeProcess>(new OfficeProcess(pid, false));
        }
    }
    return nullptr;
}

bool OfficeProcess::hasExited(int* exitStatus) {
    if (!m_exited) {
        if (m_child) {
            int status = 0;
            const pid_t r = waitpid(m_pid, &status, WNOHANG);
            if (r == m_pid) {
                forget();
                m_exited = true;
                m_exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            } else if (r < 0 && errno == ECHILD) {
                forget();
                m_exited = true;
                m_exitStatus = -1;
            }
        } else if (::kill(m_pid, 0) != 0 && errno == ESRCH) {
            m_exited = true;
            m_exitStatus = -1;
        }
    }
    if (m_exited && exitStatus)
        *exitStatus = m_exitStatus;
    return m_exited;
}

bool OfficeProcess::waitForExit(int milliseconds) {
    for (int waited = 0;; waited += 20) {
        if (hasExited())
            return true;
        if (waited >= milliseconds)
            return false;
        QThread::msleep(20);
    }
}

void OfficeProcess::signalKill() const {
    if (!m_exited)
        ::kill(m_pid, SIGKILL);
}

void OfficeProcess::kill() {
    if (hasExited())
        return;
    ::kill(m_pid, SIGKILL);
    if (m_child) {
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        forget();
        m_exited = true;
        m_exitStatus = -1;
    } else {
        waitForExit(10000);
    }
}

} // namespace lo
