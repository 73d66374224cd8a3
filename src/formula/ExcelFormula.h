#pragma once

#include "ExcelFormulaToken.h"

#include <optional>
#include <QString>
#include <QVarLengthArray>
#include <vector>

// Splits one Excel formula (leading "=", English function names, "," between arguments, ";"
// between array rows) into a flat token list. Function calls, parenthesised groups and array
// constants are framed by Start and Stop tokens. No syntax is checked: malformed text gives the
// list the rules make of it. All work happens in the constructor; the list never changes after.
class TExcelFormula {
public:
    using TokenList = std::vector<TExcelFormulaToken>;
    // Open Start tokens; the stack never owns them.
    using TokenStack = QVarLengthArray<const TExcelFormulaToken*, 32>;

    // Throws std::invalid_argument("formula") for an empty text. A text that, trimmed of
    // characters up to code 32, is shorter than three characters or lacks the leading "="
    // gives an empty list.
    explicit TExcelFormula(const QString& Formula);

    int GetCount() const { return static_cast<int>(FTokens.size()); }
    // The token at the 0-based Index, or nullptr outside the list. The formula keeps ownership.
    const TExcelFormulaToken* GetToken(int Index) const;
    const TokenList& Tokens() const { return FTokens; }

    // Pops the innermost open Start and answers a Stop (empty value) of its type; nothing when
    // the stack is empty.
    static std::optional<TExcelFormulaToken> doPop(TokenStack& lstStack);

private:
    void doTokenize();

    QString FFormula;
    TokenList FTokens;
};
