#pragma once

#include "ReportList.h"

#include <QStringList>

// A row's texts joined by "|", row by row: a whole list in one comparable value.
inline QStringList rowsOf(const ReportList& list) {
    QStringList rows;
    for (int row = 0; row < list.rows(); ++row)
        rows << list.rowTexts(row).join(QLatin1Char('|'));
    return rows;
}
