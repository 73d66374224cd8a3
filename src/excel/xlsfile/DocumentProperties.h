#pragma once

#include <QDateTime>
#include <QString>

namespace xlsfile {

// A workbook's document properties as Excel's File > Info shows them; empty or invalid where the
// file holds none. Times as stored: UTC where the file says so (always in a compound file's
// property sets), otherwise without a zone (an .ods states none).
struct DocumentProperties {
    QString title;
    QString author;
    QString lastSavedBy;
    QString company;
    QString application; // the program that saved it: "Microsoft Excel", "LibreOffice/7.4..."
    QDateTime created;
    QDateTime modified; // last saved
};

} // namespace xlsfile
