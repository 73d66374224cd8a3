#pragma once

#include "Uno.h"

#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/XFormulaParser.hpp>
#include <optional>

namespace lo {

// Turns LibreOffice's formula text (English names, ";" between arguments, "$Sheet1.$A$1") into
// Excel's ("," between arguments, "Sheet1!$A$1") with the document's own FormulaParser. Two
// parsers, one set up for reading and one for printing, so that no call switches settings.
class FormulaText {
public:
    explicit FormulaText(Reference<css::lang::XMultiServiceFactory> document);

    // formula with or without its leading "="; the answer has one exactly when the input had.
    // sheet, row, column (0-based) anchor relative references.
    QString toExcel(const QString& formula, int sheet, int row, int column);
    // A validation's or name's expression as Excel shows it: "=$A$1:$A$5", "5", "a,b,c".
    QString expressionToExcel(const QString& expression, int sheet, int row, int column,
                              bool isList);
    void release();

private:
    void setUp();

    Reference<css::lang::XMultiServiceFactory> m_document;
    Reference<css::sheet::XFormulaParser> m_reader;
    Reference<css::sheet::XFormulaParser> m_printer;
};

// `"a";"b";"c"` → "a,b,c"; nothing when the text is not a list of string literals.
std::optional<QString> literalList(const QString& expression);
bool isNumberLiteral(const QString& expression);

} // namespace lo
