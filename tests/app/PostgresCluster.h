#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <unistd.h>

// A PostgreSQL cluster of a test's own: initdb in a temporary folder, a server on a private
// socket folder and port, trust for local connections, stopped and removed at the end. The
// server refuses to run as root; a test run as root starts it as "nobody".
class PostgresCluster {
public:
    PostgresCluster() = default;
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;
    ~PostgresCluster() { stop(); }

    // False and *error when it could not be started.
    bool start(QString* error) {
        const QStringList found = QDir(QStringLiteral("/usr/lib/postgresql"))
                                      .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (found.isEmpty()) {
            *error = QStringLiteral("no PostgreSQL under /usr/lib/postgresql");
            return false;
        }
        m_bin = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(found.last());
        if (!m_dir.isValid()) {
            *error = QStringLiteral("no temporary folder");
            return false;
        }
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadOther | QFile::WriteOther |
                                                QFile::ExeOther);
        QDir().mkpath(socketFolder());
        if (getuid() == 0 && QProcess::execute(QStringLiteral("chown"),
                                               {QStringLiteral("-R"), QStringLiteral("nobody"),
                                                m_dir.path()}) != 0) {
            *error = QStringLiteral("chown failed");
            return false;
        }
        m_port = 20000 + int(getpid() % 20000);
        if (!run({m_bin + QStringLiteral("initdb"), QStringLiteral("-D"), dataFolder(),
                  QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-U"),
                  QStringLiteral("scan"), QStringLiteral("--no-sync"), QStringLiteral("-E"),
                  QStringLiteral("UTF8")},
                 error))
            return false;
        const QString options = QStringLiteral("-k %1 -p %2 -c listen_addresses= -c fsync=off")
                                    .arg(socketFolder())
                                    .arg(m_port);
        if (!run({m_bin + QStringLiteral("pg_ctl"), QStringLiteral("-D"), dataFolder(),
                  QStringLiteral("-o"), options, QStringLiteral("-l"),
                  m_dir.filePath(QStringLiteral("server.log")), QStringLiteral("-w"),
                  QStringLiteral("start")},
                 error))
            return false;
        m_running = true;
        return true;
    }

    void stop() {
        if (!m_running)
            return;
        QString ignored;
        run({m_bin + QStringLiteral("pg_ctl"), QStringLiteral("-D"), dataFolder(),
             QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"),
             QStringLiteral("stop")},
            &ignored);
        m_running = false;
    }

    // Makes a database; answers its URL for scan.
    QString createDatabase(const QString& name, QString* error) {
        if (!run({m_bin + QStringLiteral("createdb"), QStringLiteral("-h"), socketFolder(),
                  QStringLiteral("-p"), QString::number(m_port), QStringLiteral("-U"),
                  QStringLiteral("scan"), name},
                 error))
            return {};
        return QStringLiteral("postgresql://scan@/%1?host=%2&port=%3")
            .arg(name, socketFolder())
            .arg(m_port);
    }

private:
    QString dataFolder() const { return m_dir.filePath(QStringLiteral("data")); }
    QString socketFolder() const { return m_dir.filePath(QStringLiteral("socket")); }

    bool run(QStringList command, QString* error) const {
        if (getuid() == 0)
            command =
                QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--")} +
                command;
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        process.start(getuid() == 0 ? QStringLiteral("runuser") : command.takeFirst(), command);
        if (!process.waitForFinished(120000) || process.exitCode() != 0) {
            *error = command.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                     QString::fromLocal8Bit(process.readAllStandardError());
            return false;
        }
        return true;
    }

    QTemporaryDir m_dir;
    QString m_bin;
    int m_port = 0;
    bool m_running = false;
};
