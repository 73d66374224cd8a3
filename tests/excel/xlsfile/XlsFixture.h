#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Builders for .xls test files: BIFF records, a workbook stream, a compound file written by
// libgsf, and a VBA project with compressed text.
namespace fixture {

// --- BIFF records ---
QByteArray record(quint16 type, const QByteArray& data);
QByteArray bof(quint16 kind, int biffVersion = 8);
QByteArray eof();
QByteArray wsBool(bool dialog);
QByteArray codeName(const QString& name);
QByteArray filePass();
QByteArray codePage(quint16 codePage);
// A NAME record; `stored` is the name as stored (a built-in name is one character: its number).
QByteArray name(const QString& stored, quint16 flags, int sheetScope, int biffVersion = 8);
QByteArray formulaWithError(int row, int column, quint8 error);
QByteArray formulaWithNumber(int row, int column, double value);
QByteArray formulaWithBoolean(int row, int column, bool value);
QByteArray boolErr(int row, int column, quint8 value, bool isError);
QByteArray number(int row, int column, double value);

struct Sheet {
    QString name;
    quint8 type = 0;  // BOUNDSHEET: 0 worksheet or dialog, 1 macro sheet, 2 chart, 6 VB module
    quint8 state = 0; // 0 visible, 1 hidden, 2 very hidden
    QByteArray body;  // records between the sheet's BOF and EOF
};

struct Workbook {
    int biffVersion = 8;
    QByteArray globals; // records between the globals' BOF and BOUNDSHEET records
    QList<Sheet> sheets;
    QByteArray names; // records after the BOUNDSHEET records
};

// The BIFF stream with globals and sheet substreams; positions patched in.
QByteArray workbookStream(const Workbook& workbook);

// --- compound file ---
struct Entry {
    QString path; // "Workbook", "_VBA_PROJECT_CUR/VBA/dir"
    QByteArray data;
};
QByteArray compoundFile(const QList<Entry>& entries);

// A compound file with the BIFF8 workbook as its "Workbook" stream.
QByteArray xlsFile(const Workbook& workbook, const QList<Entry>& more = {});

// --- VBA ---
enum class Chunks { Compressed, Raw };
// Raw: every full 4096-byte chunk is stored raw (a raw chunk always holds 4096 bytes), the rest
// compressed.
QByteArray compressOvba(const QByteArray& data, Chunks chunks = Chunks::Compressed);

struct Module {
    QString name;
    QString projectLine; // "Module=Module1", "Document=Tabelle1/&H00000000", "" for none
    bool procedural = true;
    QByteArray source;
    Chunks chunks = Chunks::Compressed;
    QString streamName; // empty: the module's name
};

QByteArray dirRecord(quint16 id, const QByteArray& data);
QByteArray referenceRegistered(const QString& name, const QByteArray& libId);
QByteArray referenceProject(const QString& name, const QByteArray& absolute, quint32 major,
                            quint16 minor);
QByteArray referenceControl(const QString& name, const QByteArray& original,
                            const QByteArray& twiddled, const QByteArray& extended);

// The storage _VBA_PROJECT_CUR: PROJECT, VBA/dir (compressed), VBA/_VBA_PROJECT, module streams
// (each with some cache bytes before its compressed source).
QList<Entry> vbaProject(const QByteArray& references, const QList<Module>& modules);

} // namespace fixture
