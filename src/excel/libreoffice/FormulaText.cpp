#include "FormulaText.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/sheet/AddressConvention.hpp>
#include <com/sun/star/sheet/FormulaLanguage.hpp>
#include <com/sun/star/sheet/FormulaMapGroup.hpp>
#include <com/sun/star/sheet/XFormulaOpCodeMapper.hpp>
#include <com/sun/star/table/CellAddress.hpp>
#include <optional>
#include <QRegularExpression>

namespace lo {

FormulaText::FormulaText(Reference<css::lang::XMultiServiceFactory> document)
    : m_document(std::move(document)) {}

void FormulaText::setUp() {
    if (m_reader.is())
        return;
    const Reference<css::sheet::XFormulaOpCodeMapper> mapper(
        m_document->createInstance("com.sun.star.sheet.FormulaOpCodeMapper"), UNO_QUERY_THROW);
    const auto makeParser = [&](sal_Int32 language, sal_Int16 convention) {
        Reference<css::sheet::XFormulaParser> parser(
            m_document->createInstance("com.sun.star.sheet.FormulaParser"), UNO_QUERY_THROW);
        Reference<css::beans::XPropertySet> properties(parser, UNO_QUERY_THROW);
        properties->setPropertyValue("FormulaConvention", Any(convention));
        properties->setPropertyValue(
            "OpCodeMap", Any(mapper->getAvailableMappings(
                             language, css::sheet::FormulaMapGroup::ALL_EXCEPT_SPECIAL)));
        return parser;
    };
    m_reader = makeParser(css::sheet::FormulaLanguage::ENGLISH, css::sheet::AddressConvention::OOO);
    m_printer =
        makeParser(css::sheet::FormulaLanguage::XL_ENGLISH, css::sheet::AddressConvention::XL_A1);
}

QString FormulaText::toExcel(const QString& formula, int sheet, int row, int column) {
    setUp();
    const bool withSign = formula.startsWith(QLatin1Char('='));
    const css::table::CellAddress at(static_cast<sal_Int16>(sheet), column, row);
    const auto tokens = m_reader->parseFormula(toOUString(withSign ? formula.mid(1) : formula), at);
    const QString printed = toQString(m_printer->printFormula(tokens, at));
    return withSign ? QLatin1Char('=') + printed : printed;
}

QString FormulaText::expressionToExcel(const QString& expression, int sheet, int row, int column,
                                       bool isList) {
    if (expression.isEmpty())
        return QString();
    if (isList) {
        if (const auto list = literalList(expression))
            return *list;
    }
    if (isNumberLiteral(expression))
        return expression;
    return QLatin1Char('=') + toExcel(expression, sheet, row, column);
}

void FormulaText::release() {
    m_reader.clear();
    m_printer.clear();
    m_document.clear();
}

std::optional<QString> literalList(const QString& expression) {
    QStringList items;
    qsizetype pos = 0;
    const qsizetype n = expression.size();
    while (pos < n) {
        if (expression[pos] != QLatin1Char('"'))
            return std::nullopt;
        QString item;
        ++pos;
        for (;;) {
            if (pos >= n)
                return std::nullopt;
            if (expression[pos] == QLatin1Char('"')) {
                if (pos + 1 < n && expression[pos + 1] == QLatin1Char('"')) {
                    item += QLatin1Char('"');
                    pos += 2;
                    continue;
                }
                ++pos;
                break;
            }
            item += expression[pos++];
        }
        items << item;
        if (pos < n) {
            if (expression[pos] != QLatin1Char(';') || pos + 1 == n)
                return std::nullopt;
            ++pos;
        }
    }
    if (items.isEmpty())
        return std::nullopt;
    return items.join(QLatin1Char(','));
}

bool isNumberLiteral(const QString& expression) {
    static const QRegularExpression number(
        QStringLiteral("^-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?$"));
    return number.match(expression).hasMatch();
}

} // namespace lo
