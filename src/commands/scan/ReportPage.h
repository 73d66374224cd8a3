#pragma once

#include "DatabaseTarget.h"

class QIODevice;

namespace scan {

// "mappenlupe report --html FILE": the database's overview as one HTML page, written to a
// temporary file and renamed (a link at FILE is refused). Answers the exit status: 0, 1 when the
// file could not be written, 2 when the database cannot be read.
int runReport(const DatabaseTarget& target, const QString& htmlFile, QIODevice& err);

} // namespace scan
