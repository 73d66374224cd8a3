#pragma once

#include <QString>

namespace lo {

// How the LibreOffice engine runs. Empty texts take the program's defaults.
struct EngineOptions {
    QString program;       // soffice.bin; default /usr/lib/libreoffice/program/soffice.bin
    QString profileDir;    // private user installation; default <cache>/lo-profile
    QString pipeName;      // default mappenlupe-<uid>
    bool headless = false; // forced headless; without a display it is always headless
    int startTimeoutMs = 60000;
    int callTimeoutMs = 30000; // no answer within this time counts as hung
    bool bulkCache = true;     // off only to measure what the cache saves
};

} // namespace lo
