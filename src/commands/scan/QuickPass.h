#pragma once

#include "QuickFacts.h"

#include <functional>
#include <QString>
#include <QStringList>
#include <vector>

namespace scan {

// One file as the quick pass read it.
struct QuickResult {
    qsizetype index = 0; // in the paths given
    QString sha256;      // empty when it could not be read
    qint64 bytes = 0;
    QString error; // German, when it could not be read
    bool tooLarge = false;
    xlsfile::QuickFacts facts;
};

// Reads every path untouched (UntouchedFile) and takes its quick facts from its bytes, on up to
// `threads` threads; a file larger than limit is only hashed. About every 200 ms, and once at
// the end, take gets on the calling thread the results that came meanwhile and how many files
// are done; when it answers false, the readers stop after the file in hand.
void runQuickPass(const QStringList& paths, qint64 limit, int threads,
                  const std::function<bool(std::vector<QuickResult>&&, int done)>& take);

} // namespace scan
