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
    // Limits against hostile or unlucky input; a batch over many workbooks reuses them.
    qint64 maxFileBytes = qint64(512) * 1024 * 1024; // larger workbook files are not read
    qint64 memoryLimitBytes = qint64(2048) * 1024 * 1024; // soffice.bin's data; 0: none
    int recycleAfterWorkbooks = 100; // a fresh engine after this many workbooks; 0: never
    qint64 recycleAboveBytes = qint64(1024) * 1024 * 1024; // ... or above this resident size
};

} // namespace lo
