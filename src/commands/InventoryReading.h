#pragma once

#include <optional>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace diff {

// One list as an inventory holds it: its export key, column captions and rows of cell texts (each
// row as long as the columns).
struct ListTable {
    QString name;
    QStringList columns;
    std::vector<QStringList> rows;
};

// One workbook's inventory read back from the JSON that inventory writes.
struct InventoryRecord {
    QString file;
    QString error;
    QStringList protocol;
    std::vector<ListTable> lists;
};

// The inventories of a JSON text: one object, or an array of them, in order. nullopt and *failure
// (German) when the bytes are not such an inventory; nothing else is assumed of them.
std::optional<std::vector<InventoryRecord>> readInventories(const QByteArray& json,
                                                            QString* failure);

// Whether the bytes look like JSON rather than a workbook: after white space and a byte order
// mark, the first byte opens an object or an array.
bool looksLikeJson(const QByteArray& start);

} // namespace diff
