#pragma once

#include "CellArea.h"
#include "XlsFileError.h"

#include <QByteArray>
#include <QList>
#include <optional>
#include <QString>
#include <QStringList>

// Facts about an .xls workbook that LibreOffice does not keep, read from the file itself.
// Reads Excel 97-2003 (BIFF8, stream "Workbook") and Excel 5.0/95 (BIFF5/BIFF7, stream "Book")
// workbooks; Excel 2.x to 4.0 files are refused with a clear message.
namespace xlsfile {

enum class SheetKind { Worksheet, Chart, Dialog, Macro, VBModule };

// A cell whose kind or value LibreOffice blurs: the result Excel saved for a formula
// (LibreOffice recalculates on loading and shows a logical result as a number), or a logical or
// error constant (LibreOffice turns a logical constant into the formula =TRUE()).
struct CellFact {
    enum Kind {
        CachedFormulaError,
        LogicalConstant,
        ErrorConstant,
        CachedFormulaLogical,
        CachedFormulaNumber,
        CachedFormulaText
    };
    int row = 0;    // 1-based
    int column = 0; // 1-based
    Kind kind = CachedFormulaError;
    // error: CVErr's number of the error byte (excel::errorCodeFromByte); logical: 0 or 1
    int value = 0;
    double number = 0; // CachedFormulaNumber
    QString text;      // CachedFormulaText: the STRING record after the formula, or empty
};

// A cell's XF index (the cell record's format), by 1-based row and column.
struct CellXf {
    int row = 0;
    int column = 0;
    int xf = 0;
};

// The names of the calls in a formula that the file stores only through a NAME record without a
// formula and without function flags (an add-in or a missing function), in the formula's order.
struct FormulaFunctionNames {
    int row = 0;
    int column = 0;
    QStringList names;
};

// A cell's formula as Excel shows it (Range.Formula), made from the file's own parsed expression
// (.xls) or formula text (.xlsx, .xlsm), never from the engine's translation.
struct FormulaFact {
    int row = 0;    // 1-based
    int column = 0; // 1-based
    // A1 text with its "=", English function names, references as Excel writes them:
    // "=VLOOKUP(B19,$B$4:$D$15,3,FALSE)", "=#REF!AF12", "=TABLE(,B1)".
    QString text;
    // The block of the array formula or data table the cell belongs to; every cell of the block
    // has a fact of its own with the same text. None for an ordinary formula.
    std::optional<excel::CellArea> array;
};

struct SheetFact {
    QString name;
    SheetKind kind = SheetKind::Worksheet;
    int visibility = 0; // 0 visible, 1 hidden, 2 very hidden
    QString codeName;
    QList<CellFact> cells; // in file order (row by row)
    QList<CellXf> cellXfs; // every cell record, in file order
    QList<FormulaFunctionNames> functionNames;
    QList<FormulaFact> formulas; // every formula cell, in file order
    // A chart sheet's series as Excel shows them ("=SERIES(Daten!$B$1,Daten!$A$2:$A$4,...,1)"),
    // in the chart's order; empty where the file does not hold them.
    QStringList seriesFormulas;
};

struct NameFact {
    QString name;   // without sheet prefix; built-in names as "Print_Area", "_FilterDatabase", ...
    int sheetScope; // 0 workbook, else the 1-based index into XlsFacts::sheets
    int macroType;  // -4142 none, 1 function, 2 command, 3 not XLM (a VBA procedure)
    bool hidden;
    bool builtin;
    bool hasFormula; // false for the name of an add-in or missing function
    // RefersTo as Excel shows it, with its "=" ("=Daten!$B$2:$B$4", "=#REF!$A$1"); empty when the
    // name has no formula or the file's text could not be read.
    QString formula;
};

// As the VBA editor's References show them. Guid is "{0002E157-0000-0000-C000-000000000046}"
// (braces, upper case), empty for a reference to another VBA project.
struct ReferenceFact {
    QString name;
    QString guid;
    int major;
    int minor;
};

struct ModuleFact {
    QString name;
    int type;       // 1 standard, 2 class, 3 form, 100 document (11 designer is never reported)
    QString source; // the text as stored: Attribute lines included, line ends as stored (CR LF)
};

struct XlsFacts {
    int biffVersion = 8; // 8 for Excel 97-2003, 5 for Excel 5.0/95
    QString workbookCodeName;
    QList<SheetFact> sheets; // tab order
    QList<NameFact> names;   // file order
    // Excel's number format code of each XF record, by XF index; empty where the file gives none
    // and Excel's built-in table (English, US) has none either.
    QStringList xfFormats;
    bool hasVbaProject = false;
    QString vbaProblem; // why the VBA project could not be read (German); empty when it was
    QList<ReferenceFact> references;
    QList<ModuleFact> modules;
};

// Throws XlsFileError.
XlsFacts readXlsFacts(const QByteArray& bytes);

// Reads the file read-only (no lock, no write, nothing created beside it). Throws XlsFileError.
XlsFacts readXlsFactsFromFile(const QString& path);

} // namespace xlsfile
