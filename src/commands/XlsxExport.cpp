#include "XlsxExport.h"

#include "InventoryExport.h"
#include "ListDescriptions.h"
#include "ReportLists.h"

#include <algorithm>
#include <QFile>
#include <QTemporaryDir>
#include <vector>
#include <xlsxwriter.h>

namespace {

// Excel's limits: characters in a cell, rows on a sheet.
constexpr qsizetype kMaxCellText = 32767;
constexpr int kMaxRows = 1048576;
// Column widths in characters.
constexpr int kMinWidth = 6;
constexpr int kMaxWidth = 60;

// One sheet, filled row by row (the workbook keeps only the row in hand in memory).
class Sheet {
public:
    Sheet(lxw_workbook* book, lxw_format* bold, const QString& name, const QStringList& header)
        : m_sheet(workbook_add_worksheet(book, name.toUtf8().constData())),
          m_columns(int(header.size())) {
        for (const QString& caption : header)
            // Room for the autofilter's button beside the caption.
            m_widths.push_back(std::max(kMinWidth, int(caption.size()) + 4));
        write(header, bold);
        worksheet_freeze_panes(m_sheet, 1, 0);
    }

    void add(const QStringList& cells) {
        if (m_lastRow + 1 >= kMaxRows) {
            m_full = true;
            return;
        }
        ++m_lastRow;
        write(cells, nullptr);
        for (qsizetype c = 0; c < cells.size() && c < qsizetype(m_widths.size()); ++c)
            m_widths[size_t(c)] =
                std::max(m_widths[size_t(c)], std::min(kMaxWidth, int(cells[c].size()) + 1));
    }

    // False when rows were left out for Excel's limit.
    bool close() {
        for (size_t c = 0; c < m_widths.size(); ++c)
            worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), m_widths[c], nullptr);
        worksheet_autofilter(m_sheet, 0, 0, lxw_row_t(m_lastRow), lxw_col_t(m_columns - 1));
        return !m_full;
    }

private:
    void write(const QStringList& cells, lxw_format* format) {
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const QByteArray text = cells[c].left(kMaxCellText).toUtf8();
            worksheet_write_string(m_sheet, lxw_row_t(m_lastRow), lxw_col_t(c), text.constData(),
                                   format);
        }
    }

    lxw_worksheet* m_sheet;
    int m_columns;
    std::vector<int> m_widths;
    int m_lastRow = 0;
    bool m_full = false;
};

QStringList withFile(const QString& file, const QStringList& cells, bool several) {
    return several ? QStringList{file} + cells : cells;
}

} // namespace

struct XlsxInventoryWriter::Book {
    QTemporaryDir work;
    QByteArray path = QFile::encodeName(work.filePath(QStringLiteral("export.xlsx")));
    QByteArray scratch = QFile::encodeName(work.path());
    lxw_workbook* workbook = nullptr;
    bool several = false;
    std::vector<Sheet> lists; // in ListId order
    std::unique_ptr<Sheet> protocol;
};

XlsxInventoryWriter::XlsxInventoryWriter(bool several) : m_book(std::make_unique<Book>()) {
    m_book->several = several;
    if (!m_book->work.isValid())
        return;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = m_book->scratch.data();
    m_book->workbook = workbook_new_opt(m_book->path.constData(), &options);
    if (!m_book->workbook)
        return;
    lxw_format* bold = workbook_add_format(m_book->workbook);
    format_set_bold(bold);
    const QString file = QStringLiteral("Datei");
    for (const ListDescription& list : listDescriptions()) {
        QStringList captions;
        for (const auto& column : list.columns())
            captions << column.caption;
        m_book->lists.emplace_back(m_book->workbook, bold, list.tabCaption,
                                   withFile(file, captions, several));
    }
    m_book->protocol =
        std::make_unique<Sheet>(m_book->workbook, bold, QStringLiteral("Protokoll"),
                                withFile(file, {QStringLiteral("Protokoll")}, several));
}

XlsxInventoryWriter::~XlsxInventoryWriter() {
    // A workbook never finished still frees what it holds; its file goes with the folder.
    if (m_book->workbook)
        workbook_close(m_book->workbook);
}

void XlsxInventoryWriter::add(const Inventory& inventory) {
    if (!m_book->workbook)
        return;
    const bool several = m_book->several;
    for (const ListDescription& list : listDescriptions()) {
        const ReportList& rows = inventory.lists[list.id];
        Sheet& sheet = m_book->lists[size_t(list.id)];
        for (int row = 0; row < rows.rows(); ++row)
            sheet.add(withFile(inventory.file, rows.rowTexts(row), several));
    }
    if (!inventory.error.isEmpty())
        m_book->protocol->add(
            withFile(inventory.file, {QStringLiteral("Fehler: ") + inventory.error}, several));
    for (const QString& line : inventory.protocol)
        m_book->protocol->add(withFile(inventory.file, {line}, several));
}

bool XlsxInventoryWriter::finish(const QString& path, const QStringList& keep, QString* failure) {
    if (!m_book->workbook) {
        *failure = QStringLiteral("Die Excel-Arbeitsmappe konnte nicht angelegt werden.");
        return false;
    }
    bool complete = m_book->protocol->close();
    for (Sheet& sheet : m_book->lists)
        complete = sheet.close() && complete;
    const lxw_error closed = workbook_close(m_book->workbook);
    m_book->workbook = nullptr;
    if (closed != LXW_NO_ERROR) {
        *failure = QStringLiteral("Die Excel-Arbeitsmappe konnte nicht geschrieben werden: %1")
                       .arg(QString::fromUtf8(lxw_strerror(closed)));
        return false;
    }
    if (!complete) {
        *failure = QStringLiteral("Eine Liste hat mehr Zeilen, als ein Excel-Blatt fasst (%1).")
                       .arg(kMaxRows);
        return false;
    }
    QFile written(QFile::decodeName(m_book->path));
    if (!written.open(QIODevice::ReadOnly)) {
        *failure = QStringLiteral("Die Excel-Arbeitsmappe konnte nicht gelesen werden.");
        return false;
    }
    return writeExportFile(path, written.readAll(), keep, failure);
}

bool writeXlsxFile(const Inventory& inventory, const QString& path, const QStringList& keep,
                   QString* failure) {
    XlsxInventoryWriter writer(false);
    writer.add(inventory);
    return writer.finish(path, keep, failure);
}
