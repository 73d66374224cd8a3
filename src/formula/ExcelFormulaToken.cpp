#include "ExcelFormulaToken.h"

#include <array>

std::unique_ptr<TExcelFormulaToken> TExcelFormulaToken::Clone() const {
    return std::make_unique<TExcelFormulaToken>(FValue, FType, FSubType);
}

QString TExcelFormulaToken::GetTokenTypeString() const {
    static const std::array<QString, 10> names = {
        QStringLiteral("Noop"),          QStringLiteral("Operand"),
        QStringLiteral("Function"),      QStringLiteral("Subexpression"),
        QStringLiteral("Argument"),      QStringLiteral("OperatorPrefix"),
        QStringLiteral("OperatorInfix"), QStringLiteral("OperatorPostfix"),
        QStringLiteral("Whitespace"),    QStringLiteral("Unknown"),
    };
    return FType < names.size() ? names[FType] : QStringLiteral("Unknown");
}

QString TExcelFormulaToken::GetTokenSubTypeString() const {
    static const std::array<QString, 12> names = {
        QString(),
        QStringLiteral("Start"),
        QStringLiteral("Stop"),
        QStringLiteral("Text"),
        QStringLiteral("Number"),
        QStringLiteral("Logical"),
        QStringLiteral("Error"),
        QStringLiteral("Range"),
        QStringLiteral("Math"),
        QStringLiteral("Concatenation"),
        QStringLiteral("Intersection"),
        QStringLiteral("Union"),
    };
    return FSubType < names.size() ? names[FSubType] : QStringLiteral("???");
}
