#pragma once

#include "CellWalkProgress.h"
#include "ListRows.h"
#include "MemoryEngine.h"
#include "RecordingContext.h"
#include "ReportList.h"

#include <climits>
#include <QStringList>

// What the tests of the formulas and validations reports share on the in-memory engine.

// An engine with one open workbook "Mappe1.xls" of the given sheets.
inline memengine::MemoryEngine engineWith(const QByteArray& sheets,
                                          const QByteArray& workbookFail = "[]") {
    return memengine::MemoryEngine(R"({"workbooks": [{"path": "/daten/Mappe1.xls", "sheets": )" +
                                   sheets + R"(, "fail": )" + workbookFail + "}]}");
}

// One of the two reports as its button runs it, without a display: each position the progress
// shows is recorded with the number of rows the list had then.
struct CellListWalk {
    using Report = void (*)(ReportContext&, ReportList&, CellWalkProgress&);

    CellListWalk(Report report, std::vector<ReportList::Column> columns, const excel::Variant& app,
                 qint64 cells, int intervalMs)
        : m_report(report), ctx(app), list(std::move(columns)),
          progress(
              cells,
              [this](int position) {
                  shown << position;
                  rowsWhenShown << list.rows();
              },
              intervalMs) {}

    void run() { m_report(ctx, list, progress); }

private:
    Report m_report;

public:
    RecordingContext ctx;
    ReportList list;
    QList<int> shown;
    QList<int> rowsWhenShown;
    CellWalkProgress progress;
};
