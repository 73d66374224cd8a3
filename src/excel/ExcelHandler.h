#pragma once

#include "Engine.h"
#include "Variant.h"

#include <memory>

// The program's one connection to the spreadsheet engine (an excel::EngineConnection) and the
// seven operations on it. Every operation answers True when all its engine calls went through and
// False when any of them failed; none writes to the protocol or shows a message.
namespace ExcelHandler {

// The engine's Application object. Empty at start, Null after ResetExcel and after a failed
// connect. Everyone else only borrows it.
const excel::Variant& ExcelApplication();

// Where ConnectExcel gets its engine from; set once by the program entry (or a test).
void SetEngineFactory(std::shared_ptr<excel::EngineFactory> factory);

void ResetExcel();
bool ConnectExcel();
bool SetExcelVisible(bool visible);
bool NewWorkbook();
bool OpenWorkbook(const QString& fileName);
bool CloseWorkbook(bool keepAlerts);
bool QuitExcel();

// Why the last ConnectExcel failed (empty after a successful one).
QString LastConnectError();
// Why the last OpenWorkbook failed, as the engine said it (empty after a successful one).
QString LastOpenError();
// What the connected engine wants the user to know (German lines); empty without an engine.
QStringList EngineNotices();
// False when the connected engine died or hung; the next ConnectExcel starts a new one.
bool IsExcelAlive();
// True when the connected engine should be replaced before the next workbook of a batch.
bool IsExcelWorn();

} // namespace ExcelHandler
