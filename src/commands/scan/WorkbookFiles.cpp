#include "WorkbookFiles.h"

#include "FormatCausedDifferences.h"

#include <algorithm>
#include <array>
#include <pwd.h>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace scan {

namespace {

bool isLockFile(const QString& name) {
    return name.startsWith(QLatin1String("~$")) || name.startsWith(QLatin1String(".~lock."));
}

// The formats inventory opens; it tells them apart by their bytes, a folder's files by their
// names.
bool isWorkbookName(const QString& name) {
    return diff::formatOfName(name) != diff::WorkbookFormat::Unknown && !isLockFile(name);
}

// Users' names by their numbers: a share has many files of few owners.
QString ownerName(uint id) {
    static QHash<uint, QString> names;
    const auto known = names.constFind(id);
    if (known != names.cend())
        return *known;
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::array<char, 4096> buffer;
    const QString name = getpwuid_r(id, &entry, buffer.data(), buffer.size(), &found) == 0 && found
                             ? QString::fromLocal8Bit(found->pw_name)
                             : QString::number(id);
    names.insert(id, name);
    return name;
}

WorkbookFile fileOf(const QFileInfo& info) {
    return {info.absoluteFilePath(), info.size(), mtimeText(info.lastModified()),
            ownerName(info.ownerId())};
}

} // namespace

QString mtimeText(const QDateTime& modified) {
    return modified.toUTC().toString(Qt::ISODateWithMs);
}

FoundWorkbooks findWorkbooks(const QStringList& paths) {
    FoundWorkbooks found;
    QSet<QString> seen;
    const auto take = [&](const QFileInfo& info) {
        if (!seen.contains(info.absoluteFilePath())) {
            seen.insert(info.absoluteFilePath());
            found.files.push_back(fileOf(info));
        }
    };
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.exists()) {
            found.problems << QStringLiteral("„%1“ gibt es nicht.").arg(path);
        } else if (!info.isDir()) {
            take(info);
        } else {
            // Without FollowSymlinks no linked folder is entered; linked files are skipped below.
            QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                it.next();
                const QFileInfo file = it.fileInfo();
                if (!file.isSymLink() && file.isFile() && isWorkbookName(file.fileName()))
                    take(file);
            }
        }
    }
    std::ranges::sort(found.files, {}, &WorkbookFile::path);
    return found;
}

} // namespace scan
