#pragma once

#include <memory>
#include <QString>
#include <QStringList>

struct Inventory;

// Inventories as one Excel workbook (.xlsx), what auditors hand on: a sheet per list, named by
// its tab, and "Protokoll", each with a bold header row that stays in sight, an autofilter and
// columns as wide as their texts (within limits). With several inventories the sheets are shared
// and each row starts with its workbook's file under "Datei". Cells are texts, also those that
// begin with "=". A workbook that failed adds its reason to the protocol sheet.
//
// The rows go into the workbook as each inventory is added (the lists of a batch are emptied for
// the next workbook); finish writes the file whole or not at all.
class XlsxInventoryWriter {
public:
    // several: rows carry their workbook's file.
    explicit XlsxInventoryWriter(bool several);
    ~XlsxInventoryWriter();
    XlsxInventoryWriter(const XlsxInventoryWriter&) = delete;
    XlsxInventoryWriter& operator=(const XlsxInventoryWriter&) = delete;

    void add(const Inventory& inventory);
    // Refuses to replace any of keep (the inspected workbooks). False and *failure (German) when
    // the file could not be written.
    bool finish(const QString& path, const QStringList& keep, QString* failure);

private:
    struct Book;
    std::unique_ptr<Book> m_book;
};

// One inventory, as the window exports it.
bool writeXlsxFile(const Inventory& inventory, const QString& path, const QStringList& keep,
                   QString* failure);
