#pragma once

#include <optional>
#include <QByteArrayView>
#include <QString>

namespace xlsfile {

// What one pass over a BIFF5/BIFF8 workbook stream's record headers tells, without reading a
// sheet as such. Record headers stay readable in an encrypted stream (only record data is
// encrypted): sheets and formulas are counted there too, what lies in the data is unknown.
struct BiffCounts {
    int biffVersion = 8;              // 8 or 5, from the first BOF
    bool encrypted = false;           // FILEPASS in the workbook globals
    int sheets = 0;                   // BOUNDSHEET entries but Excel 5's module sheets
    int formulas = 0;                 // FORMULA records: one per formula cell
    std::optional<bool> macroSheets;  // an Excel 4 macro sheet among them
    std::optional<bool> moduleSheets; // Excel 5's VBA module sheets
    std::optional<int> externalLinks; // other workbooks referred to (SUPBOOK, EXTERNSHEET)
    QString damage; // German detail when the stream ends within a record; counts up to there
};

// Throws FormatError when the stream does not begin with the workbook globals' BOF.
BiffCounts countBiffRecords(QByteArrayView stream);

} // namespace xlsfile
