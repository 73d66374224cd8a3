/*
 * Turns inventory JSON into InventoryRecord values and says whether bytes look like JSON at all.
 * readInventories parses the text, then hands each object to recordOf, which reads its file, error
 * and protocol fields and passes every list to tableOf; stringAt and textsOf check single values
 * along the way. Each helper throws a Fault at the first mismatch, with a place text that grows as
 * it descends, such as "Inventar 2, Liste „x“, Zeile 3". readInventories catches that Fault and
 * hands its text back through *failure. looksLikeJson is a cheap check on the leading bytes alone.
 */
#include "InventoryReading.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace diff {

namespace {

// Reading stops at the first fault; its German text says where.
struct Fault {
    QString text;
};

// Only a missing key counts as absent, and only for an optional key, which then gives an empty
// string. A present null or number faults even when the key is optional, so "error": null is
// rejected.
QString stringAt(const QJsonObject& object, const QString& key, const QString& where,
                 bool required) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() && !required)
        return {};
    if (!value.isString())
        throw Fault{QStringLiteral("%1: „%2“ fehlt oder ist kein Text.").arg(where, key)};
    return value.toString();
}

// A missing key arrives as an undefined value and faults like any other non-array. An empty array
// gives an empty list.
QStringList textsOf(const QJsonValue& value, const QString& where) {
    if (!value.isArray())
        throw Fault{QStringLiteral("%1 ist keine Liste von Texten.").arg(where)};
    QStringList texts;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString())
            throw Fault{QStringLiteral("%1 enthält etwas anderes als Text.").arg(where)};
        texts << item.toString();
    }
    return texts;
}

// Rows shorter than the columns are padded with empty cells, and longer ones fault. For example,
// with three columns the row ["a"] becomes ["a", "", ""], while a row of four cells ends the
// reading.
ListTable tableOf(const QString& name, const QJsonValue& value, const QString& where) {
    const QString place = QStringLiteral("%1, Liste „%2“").arg(where, name);
    if (!value.isObject())
        throw Fault{QStringLiteral("%1 ist kein Objekt.").arg(place)};
    const QJsonObject object = value.toObject();
    ListTable table{
        name,
        textsOf(object.value(QStringLiteral("columns")), place + QStringLiteral(", „columns“")),
        {}};
    const QJsonValue rows = object.value(QStringLiteral("rows"));
    if (!rows.isArray())
        throw Fault{QStringLiteral("%1: „rows“ fehlt oder ist keine Liste.").arg(place)};
    for (const QJsonValue& row : rows.toArray()) {
        // Every earlier row has already been pushed, so size() + 1 is this row's number counted
        // from 1.
        const QString rowPlace =
            QStringLiteral("%1, Zeile %2").arg(place).arg(table.rows.size() + 1);
        QStringList cells = textsOf(row, rowPlace);
        if (cells.size() > table.columns.size())
            throw Fault{QStringLiteral("%1 hat mehr Zellen als Spalten.").arg(rowPlace)};
        while (cells.size() < table.columns.size())
            cells << QString();
        table.rows.push_back(cells);
    }
    return table;
}

// Only "file" is required as text; "protocol" and "lists" must be present as well, as a list of
// texts and an object.
InventoryRecord recordOf(const QJsonValue& value, const QString& where) {
    if (!value.isObject())
        throw Fault{QStringLiteral("%1 ist kein Inventar-Objekt.").arg(where)};
    const QJsonObject object = value.toObject();
    InventoryRecord record;
    record.file = stringAt(object, QStringLiteral("file"), where, true);
    record.error = stringAt(object, QStringLiteral("error"), where, false);
    record.protocol =
        textsOf(object.value(QStringLiteral("protocol")), where + QStringLiteral(", „protocol“"));
    const QJsonValue lists = object.value(QStringLiteral("lists"));
    if (!lists.isObject())
        throw Fault{QStringLiteral("%1: „lists“ fehlt oder ist kein Objekt.").arg(where)};
    const QJsonObject listObject = lists.toObject();
    // QJsonObject sorts its keys; the inventory's own order is the tab order, kept by the
    // comparison through the list descriptions.
    for (auto it = listObject.begin(); it != listObject.end(); ++it)
        record.lists.push_back(tableOf(it.key(), it.value(), where));
    return record;
}

} // namespace

// A syntax error reports offset + 1, so a fault at the very first position is shown as 1. An empty
// array gives an empty vector, not nullopt.
std::optional<std::vector<InventoryRecord>> readInventories(const QByteArray& json,
                                                            QString* failure) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        *failure = QStringLiteral("Das ist kein gültiges JSON (Fehler bei Zeichen %1).")
                       .arg(error.offset + 1);
        return std::nullopt;
    }
    try {
        std::vector<InventoryRecord> records;
        // A lone object is one record named "Das Inventar"; the elements of an array are named by
        // their position counted from 1.
        if (document.isObject()) {
            records.push_back(recordOf(document.object(), QStringLiteral("Das Inventar")));
            return records;
        }
        const QJsonArray array = document.array();
        for (qsizetype i = 0; i < array.size(); ++i)
            records.push_back(recordOf(array[i], QStringLiteral("Inventar %1").arg(i + 1)));
        return records;
    } catch (const Fault& fault) {
        *failure = fault.text;
        return std::nullopt;
    }
}

// Only the bytes passed in are scanned. An empty input, or one made only of white space, gives
// false. The byte order mark is skipped only at the very start.
bool looksLikeJson(const QByteArray& start) {
    QByteArrayView rest(start);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    for (const char c : rest) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        return c == '{' || c == '[';
    }
    return false;
}

} // namespace diff
