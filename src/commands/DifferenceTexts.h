#pragma once

#include "InventoryDiff.h"

#include <QString>
#include <QStringList>

// How a difference reads, alike in diff's text and in the window's list of differences.
namespace diff {

// The list's title ("Formeln") for its export key; the key itself for a list it does not know.
QString listTitle(const QString& list);
// "hinzugefügt", "entfernt", "geändert".
QString kindText(RowDifference::Kind kind);
// "Daten / $C$2"; an empty part reads "(leer)".
QString keyText(const QStringList& key);
// An added or removed row's cells: "Name „Umsatz“, Typ „Range“".
QString rowCellsText(const RowDifference& row);
// Where a count stands: "Arbeitsmappe" or "Sheet Daten".
QString countPlace(const CountDifference& count);
// A count's value; "–" where one side has none.
QString countValue(const QString& value);
// "3 Unterschiede: 1 hinzugefügt, 0 entfernt, 2 geändert, 0 Zählungen im Protokoll."
QString summaryText(const Differences& differences);

} // namespace diff
