#include "Privacy.h"

#include "ScanDatabase.h"

#include <array>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace scan {

namespace {

const QString kPrefix = QStringLiteral("Person-");

// A user's folder in a path (a folder: a separator follows its name), with either separator, in
// any case; German Windows XP named the folder of all users "Dokumente und Einstellungen".
const QRegularExpression& userFolder() {
    static const QRegularExpression pattern(
        QStringLiteral("(^|[\\\\/])(Users|Documents and Settings|Dokumente und Einstellungen|"
                       "Benutzer|home)([\\\\/])([^\\\\/]+)(?=[\\\\/])"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Folders of no one person.
bool isCommonFolder(const QString& name) {
    static const QStringList common = {QStringLiteral("Public"), QStringLiteral("Default"),
                                       QStringLiteral("Default User"), QStringLiteral("All Users"),
                                       QStringLiteral("Öffentlich")};
    return common.contains(name, Qt::CaseInsensitive) || name.startsWith(kPrefix);
}

constexpr char kSetting[] = "people";
constexpr char kKeySetting[] = "pseudonym_key";

QString setting(ScanDatabase& database, const char* name) {
    QSqlQuery query = database.exec(QStringLiteral("SELECT value FROM settings WHERE name = ?"),
                                    {QString::fromLatin1(name)});
    return query.next() ? query.value(0).toString() : QString();
}

} // namespace

Privacy::Privacy(const QByteArray& key) : m_key(key) {}

QString Privacy::person(const QString& name) const {
    const QString plain = name.trimmed();
    if (!withoutNames() || plain.isEmpty())
        return plain;
    const QByteArray mac = QMessageAuthenticationCode::hash(plain.toCaseFolded().toUtf8(), m_key,
                                                            QCryptographicHash::Sha256);
    return kPrefix + QString::fromLatin1(mac.toHex().left(10).toUpper());
}

QString Privacy::text(const QString& text) const {
    if (!withoutNames() || text.isEmpty())
        return text;
    QString result;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = userFolder().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(4);
        if (isCommonFolder(name))
            continue;
        result += QStringView(text).mid(last, match.capturedStart(4) - last);
        result += person(name);
        last = match.capturedEnd(4);
    }
    return result + text.mid(last);
}

QHash<QString, QString> Privacy::namesBehind(const QStringList& realPaths) const {
    QHash<QString, QString> names;
    if (!withoutNames())
        return names;
    for (const QString& path : realPaths) {
        QRegularExpressionMatchIterator it = userFolder().globalMatch(path);
        while (it.hasNext()) {
            const QString name = it.next().captured(4);
            if (!isCommonFolder(name))
                names.insert(person(name), name);
        }
    }
    return names;
}

QString Privacy::reveal(const QString& storedPath, const QHash<QString, QString>& names) {
    QString result;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = userFolder().globalMatch(storedPath);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString pseudonym = match.captured(4);
        if (!pseudonym.startsWith(kPrefix))
            continue;
        const auto name = names.constFind(pseudonym);
        if (name == names.cend())
            return {};
        result += QStringView(storedPath).mid(last, match.capturedStart(4) - last);
        result += *name;
        last = match.capturedEnd(4);
    }
    return result + storedPath.mid(last);
}

QByteArray randomKey() {
    std::array<quint32, 8> words;
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    return QByteArray(reinterpret_cast<const char*>(words.data()), qsizetype(sizeof words));
}

Privacy openPrivacy(ScanDatabase& database, bool withoutNames) {
    const QString insert =
        QStringLiteral("INSERT INTO settings (name, value) VALUES (?, ?) ON CONFLICT DO NOTHING");
    database.begin();
    try {
        // Two scans beginning at once make the choice once: the second finds the first's.
        database.exec(insert,
                      {QString::fromLatin1(kSetting),
                       withoutNames ? QStringLiteral("pseudonyms") : QStringLiteral("names")});
        const bool storedWithout = setting(database, kSetting) == QLatin1String("pseudonyms");
        if (storedWithout != withoutNames)
            throw DatabaseError(
                withoutNames
                    ? QStringLiteral("Die Datenbank enthält Namen von Personen; --ohne-personen "
                                     "braucht eine neue Datenbank.")
                    : QStringLiteral("Die Datenbank wurde mit --ohne-personen angelegt; ein Scan "
                                     "in sie braucht --ohne-personen ebenso."));
        if (withoutNames)
            database.exec(insert, {QString::fromLatin1(kKeySetting),
                                   QString::fromLatin1(randomKey().toHex())});
        database.commit();
    } catch (...) {
        database.rollback();
        throw;
    }
    return storedPrivacy(database);
}

Privacy storedPrivacy(ScanDatabase& database) {
    if (setting(database, kSetting) != QLatin1String("pseudonyms"))
        return Privacy();
    return Privacy(QByteArray::fromHex(setting(database, kKeySetting).toLatin1()));
}

} // namespace scan
