#pragma once

#include "LibreOfficeEngine.h"

#include <memory>
#include <QString>
#include <QTemporaryDir>

// A private engine for one test: its own profile folder and pipe, short timeouts.
struct TestEngine {
    QTemporaryDir folder;
    lo::EngineOptions options;

    TestEngine();
    std::unique_ptr<excel::Engine> connect(QString* error = nullptr);
};

// One private engine held for a whole test case: started in initTestCase, stopped in
// cleanupTestCase (after the test has dropped its own references into it).
struct RunningEngine {
    TestEngine setup;
    std::unique_ptr<excel::Engine> engine;
    excel::Variant app;

    // False, with the engine's message, when it did not start.
    bool start(QString* error);
    void stop();
};

// Closes every workbook the engine has open, so that the next test starts from none.
void closeAllWorkbooks(const excel::Variant& application);

// soffice.bin processes that accept on this pipe.
int officeProcessesListening(const QString& pipeName);
// Children of this process that ended and were never reaped.
int zombieChildren();
