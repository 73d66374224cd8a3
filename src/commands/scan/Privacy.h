#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace scan {

class ScanDatabase;

// What a scan keeps of people. Without names ("--ohne-personen"), every author, last saved by
// and file owner, and the user part of every path ("\Users\NAME\", "\Documents and
// Settings\NAME\", "/home/NAME/"), becomes a pseudonym: "Person-" and ten hex digits of a keyed
// hash (HMAC-SHA-256) of the name, stable in one database across its scans (its key is made at
// random once and kept in the database) and not reversible from any table or report. Otherwise
// everything is kept as it is.
class Privacy {
public:
    Privacy() = default; // names kept
    // Without names, with this key.
    explicit Privacy(const QByteArray& key);

    bool withoutNames() const { return !m_key.isEmpty(); }

    // A person's name: the pseudonym, or the name itself.
    QString person(const QString& name) const;
    // A path or any text: the user part of each path in it replaced.
    QString text(const QString& text) const;

    // The real user names behind the pseudonyms of these paths (a worker needs them to find the
    // files again; they stay in memory): pseudonym -> name.
    QHash<QString, QString> namesBehind(const QStringList& realPaths) const;
    // A stored path with the names behind its pseudonyms put back; empty when one is not known.
    static QString reveal(const QString& storedPath, const QHash<QString, QString>& names);

private:
    QByteArray m_key;
};

// The database's choice: made at its first scan and kept. Asking for names in a database
// without them, or the reverse, throws DatabaseError (German): the tables would mix both.
Privacy openPrivacy(ScanDatabase& database, bool withoutNames);
// The choice as stored, for a worker and the report: names kept when none was made.
Privacy storedPrivacy(ScanDatabase& database);

} // namespace scan
