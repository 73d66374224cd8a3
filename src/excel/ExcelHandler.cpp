#include "ExcelHandler.h"

#include "EngineConnection.h"

namespace ExcelHandler {

namespace {

// The program's one connection; ended with the program.
excel::EngineConnection& connection() {
    static excel::EngineConnection programConnection;
    return programConnection;
}

} // namespace

const excel::Variant& ExcelApplication() { return connection().application(); }

void SetEngineFactory(std::shared_ptr<excel::EngineFactory> factory) {
    connection().setFactory(std::move(factory));
}

void ResetExcel() { connection().reset(); }
bool ConnectExcel() { return connection().connect(); }
QStringList EngineNotices() { return connection().notices(); }
bool SetExcelVisible(bool visible) { return connection().setVisible(visible); }
bool NewWorkbook() { return connection().newWorkbook(); }
bool OpenWorkbook(const QString& fileName) { return connection().openWorkbook(fileName); }
bool CloseWorkbook(bool keepAlerts) { return connection().closeWorkbook(keepAlerts); }
bool QuitExcel() { return connection().quit(); }
QString LastConnectError() { return connection().lastConnectError(); }
QString LastOpenError() { return connection().lastOpenError(); }
bool IsExcelAlive() { return connection().isAlive(); }
bool IsExcelWorn() { return connection().isWorn(); }

} // namespace ExcelHandler
