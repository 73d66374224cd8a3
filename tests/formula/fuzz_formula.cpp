// Feeds arbitrary UTF-16 text (the input bytes as code units) to the tokenizer and the token
// table, and checks what every token list must satisfy, balanced or not.
#include "ExcelFormula.h"
#include "TokenRows.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

bool isErrorLiteral(const QString& value) {
    static const QStringList literals = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!",
                                         "#NAME?", "#NUM!",   "#N/A"};
    return literals.contains(value, Qt::CaseInsensitive);
}

void checkToken(const TExcelFormulaToken& t, std::vector<TExcelFormulaTokenType>& open) {
    require(t.TokType() != enWhitespace && t.TokType() != enNoop && t.TokType() <= enUnknown);
    require(t.TokSubType() <= enUnion);
    switch (t.TokType()) {
    case enOperand:
        require(t.TokSubType() == enText || t.TokSubType() == enError ||
                t.TokSubType() == enNumber || t.TokSubType() == enLogical ||
                t.TokSubType() == enRange);
        // Only a text literal can be empty; everything else is flushed pending text.
        require(t.TokSubType() == enText || !t.TokValue().isEmpty());
        require(t.TokSubType() != enError || isErrorLiteral(t.TokValue()));
        break;
    case enUnknown:
        require(t.TokSubType() == enNothing && !t.TokValue().isEmpty());
        break;
    case enOperatorPrefix:
        require(t.TokValue() == u"-" && t.TokSubType() == enNothing);
        break;
    case enOperatorInfix:
        require(t.TokSubType() != enNothing);
        require(t.TokValue() != u"+" || t.TokSubType() == enMath);
        require(t.TokSubType() != enIntersection || t.TokValue().isEmpty());
        break;
    case enFunction:
    case enSubexpression:
        require(t.TokSubType() == enStart || t.TokSubType() == enStop);
        break;
    default:
        break;
    }
    // Every open pushes, every Stop pops: the Start a Stop closes is the innermost one still
    // open in the result, whatever bracket character closed it.
    if (t.TokSubType() == enStart) {
        require(t.TokType() != enSubexpression || t.TokValue().isEmpty());
        open.push_back(t.TokType());
    } else if (t.TokSubType() == enStop) {
        require(t.TokValue().isEmpty());
        require(!open.empty() && open.back() == t.TokType());
        open.pop_back();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QString text(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, size / 2 * 2);
    try {
        const TExcelFormula formula(text);
        require(!text.isEmpty());
        std::vector<TExcelFormulaTokenType> open;
        for (int i = 0; i < formula.GetCount(); ++i) {
            const TExcelFormulaToken* token = formula.GetToken(i);
            require(token != nullptr);
            checkToken(*token, open);
        }
        require(formula.GetToken(-1) == nullptr && formula.GetToken(formula.GetCount()) == nullptr);
        require(tokenRows(formula).size() == static_cast<std::size_t>(formula.GetCount()));
    } catch (const std::invalid_argument&) {
        require(text.isEmpty());
    }
    return 0;
}
