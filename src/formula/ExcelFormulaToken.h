#pragma once

#include <cstdint>
#include <memory>
#include <QString>

// What a token is. One byte; the tokenizer never produces enNoop, and enWhitespace never leaves it.
enum TExcelFormulaTokenType : std::uint8_t {
    enNoop,
    enOperand,
    enFunction,
    enSubexpression,
    enArgument,
    enOperatorPrefix,
    enOperatorInfix,
    enOperatorPostfix,
    enWhitespace,
    enUnknown,
};

// What kind of operand, operator or bracket a token is. One byte.
enum TExcelFormulaTokenSubtype : std::uint8_t {
    enNothing,
    enStart,
    enStop,
    enText,
    enNumber,
    enLogical,
    enError,
    enRange,
    enMath,
    enConcatenation,
    enIntersection,
    enUnion,
};

// One token of an Excel formula: its text, type and subtype, with English display names for the
// parser window. A plain value; whoever holds it in a token list owns it.
class TExcelFormulaToken {
public:
    TExcelFormulaToken(QString TokValue, TExcelFormulaTokenType TokType)
        : FValue(std::move(TokValue)), FType(TokType) {}
    TExcelFormulaToken(QString TokValue, TExcelFormulaTokenType TokType,
                       TExcelFormulaTokenSubtype TokSubType)
        : FValue(std::move(TokValue)), FType(TokType), FSubType(TokSubType) {}

    std::unique_ptr<TExcelFormulaToken> Clone() const;

    const QString& TokValue() const { return FValue; }
    void SetTokValue(const QString& TokValue) { FValue = TokValue; }
    TExcelFormulaTokenType TokType() const { return FType; }
    void SetTokType(TExcelFormulaTokenType TokType) { FType = TokType; }
    TExcelFormulaTokenSubtype TokSubType() const { return FSubType; }
    void SetTokSubType(TExcelFormulaTokenSubtype TokSubType) { FSubType = TokSubType; }

    // "Operand", "Function", ...; enUnknown and values outside the enumeration give "Unknown".
    QString GetTokenTypeString() const;
    // "Start", "Stop", ...; enNothing gives "", values outside the enumeration give "???".
    QString GetTokenSubTypeString() const;

private:
    QString FValue;
    TExcelFormulaTokenType FType;
    TExcelFormulaTokenSubtype FSubType = enNothing;
};
