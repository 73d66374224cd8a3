#pragma once

#include <memory>
#include <QString>
#include <QTemporaryDir>

namespace lo {

// Private folders of this process in the temp folder (copies of workbooks, LibreOffice's own temp
// files), named mappenlupe-<pid>-<kind>-XXXXXX and marked by a file inside, so that a later run
// can tell them from anyone else's files and remove them once their process is gone.
std::unique_ptr<QTemporaryDir> makeRunFolder(const QString& kind,
                                             const QString& tempFolder = QDir::tempPath());

// Removes the run folders that belong to this user and to a process that no longer runs (left by
// a run that was killed). Answers how many went.
int removeLeftoverRunFolders(const QString& tempFolder = QDir::tempPath());

} // namespace lo
