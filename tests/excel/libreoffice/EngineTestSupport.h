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

// Closes every workbook the engine has open, so that the next test starts from none.
void closeAllWorkbooks(const excel::Variant& application);

// soffice.bin processes that accept on this pipe.
int officeProcessesListening(const QString& pipeName);
// Children of this process that ended and were never reaped.
int zombieChildren();
