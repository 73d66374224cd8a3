#include "ShareFacts.h"

#include "Privacy.h"
#include "ScanDatabase.h"

#include <algorithm>
#include <map>
#include <QFileInfo>
#include <QSet>

namespace scan {

namespace {

// The name after the last separator of either kind (paths may come from Windows).
QString fileName(const QString& path) {
    const qsizetype slash =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

QString folderOf(const QString& path) {
    return path.left(path.size() - fileName(path).size());
}

} // namespace

ShareFacts readShareFacts(ScanDatabase& database) {
    ShareFacts facts;
    QSqlQuery query = database.exec(QStringLiteral(
        "SELECT w.path, w.mtime, w.owner, w.content_id, c.size, c.format FROM workbooks w LEFT "
        "JOIN contents c ON c.id = w.content_id ORDER BY w.path"));
    while (query.next()) {
        facts.files.push_back({query.value(0).toString(), query.value(1).toString(),
                               query.value(2).toString(), query.value(3).toLongLong(),
                               query.value(4).toLongLong(), query.value(5).toString()});
    }
    facts.scans = readScans(database);
    facts.withoutNames = storedPrivacy(database).withoutNames();
    return facts;
}

std::vector<CopyGroup> copyGroups(const ShareFacts& facts) {
    std::map<qint64, CopyGroup> byContent;
    for (const ShareFile& file : facts.files) {
        if (file.contentId == 0)
            continue;
        CopyGroup& group = byContent[file.contentId];
        group.contentId = file.contentId;
        group.size = file.size;
        group.format = file.format;
        group.places.push_back(&file);
    }
    std::vector<CopyGroup> groups;
    for (auto& [id, group] : byContent) {
        if (group.places.size() > 1)
            groups.push_back(std::move(group));
    }
    std::ranges::stable_sort(groups, [](const CopyGroup& a, const CopyGroup& b) {
        return a.places.size() != b.places.size() ? a.places.size() > b.places.size()
                                                  : a.size > b.size;
    });
    return groups;
}

std::vector<VersionFamily> versionFamilies(const ShareFacts& facts) {
    std::map<QString, std::vector<const ShareFile*>> byName;
    for (const ShareFile& file : facts.files) {
        if (file.contentId != 0)
            byName[fileName(file.path).toCaseFolded()].push_back(&file);
    }
    std::vector<VersionFamily> families;
    for (auto& [key, files] : byName) {
        QSet<qint64> contents;
        QSet<QString> folders;
        for (const ShareFile* file : files) {
            contents.insert(file->contentId);
            folders.insert(folderOf(file->path));
        }
        if (contents.size() < 2 || folders.size() < 2)
            continue;
        std::ranges::stable_sort(files, std::greater<>(), &ShareFile::mtime);
        families.push_back({fileName(files.front()->path), int(contents.size()), files});
    }
    return families;
}

} // namespace scan
