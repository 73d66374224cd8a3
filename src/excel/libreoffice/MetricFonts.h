#pragma once

#include <QString>
#include <vector>

using FcConfig = struct _FcConfig;

namespace lo {

// A font family that legacy workbooks use and that this machine resolves to a face with other
// character widths: the engine then measures column widths, and so every horizontal position of
// shapes and controls, too large or too small.
struct FontGap {
    QString family;  // "Arial"
    QString face;    // what fontconfig gives instead ("DejaVu Sans")
    QString package; // the Debian package with a metric-compatible face
};

// The families of Excel's standard fonts that config (nullptr: the machine's) does not resolve to
// the font itself or to a metric-compatible twin.
std::vector<FontGap> fontGaps(FcConfig* config = nullptr);

// The German notice for the protocol and standard error; empty when nothing is missing.
QString fontGapNotice(const std::vector<FontGap>& gaps);

} // namespace lo
