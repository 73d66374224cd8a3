#pragma once

#include "XlsFacts.h"

#include <QByteArrayView>

namespace xlsfile {

// What a sheet's own substream adds to its BOUNDSHEET entry.
struct SheetSubstream {
    bool dialog = false; // WSBOOL fDialog: a worksheet substream holding a dialog sheet
    QString codeName;
    QList<CellFact> cells;
    QList<CellXf> cellXfs;
    QList<FormulaFunctionNames> functionNames;
    qsizetype size = 0; // bytes from the BOF to the end of the EOF
};

// Reads the substream whose BOF lies at `position`; `names` are the workbook's NAME records, to
// which formulas refer. Throws FormatError.
SheetSubstream readSheetSubstream(QByteArrayView stream, qsizetype position, int biffVersion,
                                  int codePage, const QList<NameFact>& names);

} // namespace xlsfile
