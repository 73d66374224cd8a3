#pragma once

#include <optional>
#include <QString>

namespace scan {

// Where scan writes and report reads: a SQLite file, or a PostgreSQL database named by a URL
// "postgresql://[USER[:PASSWORD]@][HOST][:PORT]/DATABASE[?host=SOCKETFOLDER&port=PORT]".
struct DatabaseTarget {
    enum class Kind { Sqlite, Postgres };
    Kind kind = Kind::Sqlite;
    QString sqliteFile;
    QString host; // a name, an address or a folder holding the server's socket; empty: default
    int port = -1;
    QString user;
    QString password;
    QString database;
};

// Reads the --db text; a text that does not begin with "postgresql://" (or "postgres://") is a
// SQLite file. Pure; empty optional and *error (German) for a URL that cannot be used.
std::optional<DatabaseTarget> parseDatabaseTarget(const QString& text, QString* error);

} // namespace scan
