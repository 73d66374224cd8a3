#pragma once

#include <QAbstractItemModel>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

// What the inventory tests compare: the user's files before and after, and what a list view shows.
namespace inventoryChecks {

// Each list's key in the inventory and the window's view that shows it.
inline constexpr const char* kListViews[][2] = {
    {"names", "ListViewNamen"},
    {"vba", "ListViewVBANamen"},
    {"controls", "ListViewControls"},
    {"shapes", "ListViewShapes"},
    {"charts", "ListViewCharts"},
    {"formulas", "ListViewFormeln"},
    {"validations", "ListViewValidationen"},
};

// Every file under the folder, hidden ones included, with a digest of its bytes.
inline QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files.insert(path, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return files;
}

// A view's header captions and its rows' cell texts, in the inventory's JSON form.
inline QJsonObject shown(const QAbstractItemModel& model) {
    QJsonArray columns;
    for (int c = 0; c < model.columnCount(); ++c)
        columns << model.headerData(c, Qt::Horizontal).toString();
    QJsonArray rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QJsonArray row;
        for (int c = 0; c < model.columnCount(); ++c)
            row << model.index(r, c).data().toString();
        rows << row;
    }
    return {{"columns", columns}, {"rows", rows}};
}

} // namespace inventoryChecks
