#pragma once

#include "InventoryDiff.h"
#include "InventoryReading.h"

#include <QString>
#include <QStringList>

namespace diff {

// The workbook formats whose own limits explain differences; Unknown for any other name.
enum class WorkbookFormat { Unknown, Xls, Xlsx, Xlsm, Xlsb, Ods };

// The format a workbook's file name says by its extension (any case).
WorkbookFormat formatOfName(const QString& fileName);

// Differences split into those the two workbooks' formats themselves cause and the rest.
struct SeparatedDifferences {
    Differences rest;
    Differences byFormats;
    QStringList rowReasons;   // German, one per byFormats.rows
    QStringList countReasons; // German, one per byFormats.counts
};

// Takes apart what the formats explain, and nothing else: rows a format cannot hold (VBA in an
// .xlsx, the name an .xls keeps for a control's procedure, chart sheets in an .ods, cells beyond
// an .xls's grid), what LibreOffice loses in saving or reading a format (form buttons in OOXML,
// rectangles read back from OOXML, the name of a control's shape and the macro type of names in
// an .ods), and the protocol counts that change by exactly those rows. Each side's format comes
// with it; with an Unknown one nothing is taken apart. Both keep the order of differences.
SeparatedDifferences separateFormatCaused(const Differences& differences,
                                          const InventoryRecord& before, WorkbookFormat oldFormat,
                                          const InventoryRecord& after, WorkbookFormat newFormat);

} // namespace diff
