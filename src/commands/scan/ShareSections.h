#pragma once

#include <QString>

namespace scan {

struct Overview;
struct ShareFacts;

// The report's sections on the share as a whole: the scans with their duration and rate, the
// files that failed by class, copies (one content in several places), version families (one
// name, several contents), and the owners and age of the files. HTML, texts escaped.
QString shareSections(const Overview& overview, const ShareFacts& facts);

} // namespace scan
