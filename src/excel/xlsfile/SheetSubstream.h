#pragma once

#include "XlsFacts.h"

#include <QByteArrayView>

namespace xlsfile {

// What a sheet's own substream adds to its BOUNDSHEET entry.
struct SheetSubstream {
    bool dialog = false; // WSBOOL fDialog: a worksheet substream holding a dialog sheet
    QString codeName;
    QList<CellFact> cells;
};

// Reads the substream whose BOF lies at `position`. Throws FormatError.
SheetSubstream readSheetSubstream(QByteArrayView stream, qsizetype position, int biffVersion,
                                  int codePage);

} // namespace xlsfile
