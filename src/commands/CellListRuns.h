#pragma once

class ProgressDisplay;
class ReportContext;
class ReportList;

// "Alle Formeln ermitteln" and "Alle Validationen ermitteln": empty the list and walk every cell
// of the workbook's used ranges under the progress display, whose bar counts those cells. The
// display ends also when the walk fails: while it runs, the window refuses its commands.
void runFormelnList(ReportContext& ctx, ProgressDisplay& display, ReportList& list);
void runValidationenList(ReportContext& ctx, ProgressDisplay& display, ReportList& list);
