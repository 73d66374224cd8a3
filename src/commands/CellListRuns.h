#pragma once

class ProgressDisplay;
class ReportContext;
class ReportList;
struct ListDescription;

// A list filled by its own long run ("Alle Formeln ermitteln", "Alle Validationen ermitteln"):
// empty the list and walk every cell of the workbook's used ranges under the progress display,
// titled with the run's title, whose bar counts those cells. The display ends also when the walk
// fails: while it runs, the window refuses its commands. The description must have a cell walk.
void runCellList(const ListDescription& description, ReportContext& ctx, ProgressDisplay& display,
                 ReportList& list);

// The two such runs by name.
void runFormelnList(ReportContext& ctx, ProgressDisplay& display, ReportList& list);
void runValidationenList(ReportContext& ctx, ProgressDisplay& display, ReportList& list);
