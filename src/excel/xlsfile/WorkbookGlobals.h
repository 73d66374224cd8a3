#pragma once

#include "XlsFacts.h"

#include <QByteArrayView>
#include <QMap>

namespace xlsfile {

struct BoundSheet {
    SheetFact fact;         // name, kind (a dialog sheet still as Worksheet), visibility
    qsizetype position = 0; // stream position of the sheet's BOF
};

// What the workbook globals substream (at the start of the stream) says.
struct WorkbookGlobals {
    int biffVersion = 8;
    int codePage = 1252;
    bool encrypted = false; // FILEPASS: everything after it is encrypted and was not read
    QString codeName;
    QList<BoundSheet> sheets;
    QList<NameFact> names;
    QList<int> xfFormatIndexes; // XF records in file order: each one's format index
    QMap<int, QString> formats; // FORMAT records: code by format index
};

// Throws FormatError.
WorkbookGlobals readWorkbookGlobals(QByteArrayView stream);

} // namespace xlsfile
