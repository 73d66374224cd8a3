#pragma once

#include "ScanHistory.h"

#include <QString>
#include <vector>

namespace scan {

class ScanDatabase;

// A share as the report sees it beyond the overview: every file with its content, and the scans.
struct ShareFile {
    QString path;
    QString mtime; // as stored
    QString owner;
    qint64 contentId = 0; // 0: the file could not be read
    qint64 size = 0;
    QString format; // the content's format code
};

struct ShareFacts {
    std::vector<ShareFile> files;  // by path
    std::vector<ScanRecord> scans; // the latest first
    bool withoutNames = false;     // the database keeps pseudonyms for people
};

// Throws DatabaseError.
ShareFacts readShareFacts(ScanDatabase& database);

// Copies: one content in several places.
struct CopyGroup {
    qint64 contentId = 0;
    qint64 size = 0;
    QString format;
    std::vector<const ShareFile*> places; // by path
};
// Largest groups first, then the larger contents.
std::vector<CopyGroup> copyGroups(const ShareFacts& facts);

// Versions: one file name (without regard to case) in several folders with different contents.
struct VersionFamily {
    QString name;
    int versions = 0;                    // distinct contents
    std::vector<const ShareFile*> files; // the newest first
};
// By name.
std::vector<VersionFamily> versionFamilies(const ShareFacts& facts);

} // namespace scan
