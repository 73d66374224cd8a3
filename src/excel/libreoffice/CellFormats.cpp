#include "CellFormats.h"

#include "ErrorCode.h"
#include "FormulaText.h"

#include <com/sun/star/sheet/ConditionOperator.hpp>
#include <com/sun/star/sheet/ValidationType.hpp>
#include <com/sun/star/sheet/XSheetCondition.hpp>
#include <com/sun/star/util/NumberFormat.hpp>
#include <com/sun/star/util/NumberFormatter.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>

namespace lo {

NumberFormats::NumberFormats(const Reference<css::frame::XModel>& model,
                             const Reference<css::uno::XComponentContext>& context)
    : m_context(context),
      m_supplier(Reference<css::util::XNumberFormatsSupplier>(model, UNO_QUERY_THROW)),
      m_formats(m_supplier->getNumberFormats()) {}

QString NumberFormats::formatted(sal_Int32 key, double value) {
    if (!m_formatter.is()) {
        m_formatter.set(css::util::NumberFormatter::create(m_context), UNO_QUERY_THROW);
        m_formatter->attachNumberFormatsSupplier(m_supplier);
    }
    return toQString(m_formatter->convertNumberToString(key, value));
}

const NumberFormatInfo& NumberFormats::info(sal_Int32 key) {
    auto it = m_known.find(key);
    if (it == m_known.end()) {
        NumberFormatInfo info;
        info.key = key;
        const Reference<css::beans::XPropertySet> format = m_formats->getByKey(key);
        info.code = toQString(propertyAs<rtl::OUString>(format->getPropertyValue("FormatString")));
        const auto type = propertyAs<sal_Int16>(format->getPropertyValue("Type"));
        info.logical = (type & css::util::NumberFormat::LOGICAL) != 0;
        it = m_known.emplace(key, info).first;
    }
    return it->second;
}

std::optional<ValidationData> readValidation(const Reference<css::beans::XPropertySet>& validation,
                                             FormulaText& formulas, int sheet) {
    if (!validation.is())
        return std::nullopt;
    using css::sheet::ValidationType;
    const auto type = propertyAs<ValidationType>(validation->getPropertyValue("Type"));
    ValidationData data;
    switch (type) {
    case css::sheet::ValidationType_ANY: {
        // Excel's "input only": any value, with an input message to show.
        const auto title = propertyAs<rtl::OUString>(validation->getPropertyValue("InputTitle"));
        const auto message =
            propertyAs<rtl::OUString>(validation->getPropertyValue("InputMessage"));
        if (title.isEmpty() && message.isEmpty())
            return std::nullopt;
        return data;
    }
    case css::sheet::ValidationType_WHOLE:
        data.type = 1;
        break;
    case css::sheet::ValidationType_DECIMAL:
        data.type = 2;
        break;
    case css::sheet::ValidationType_LIST:
        data.type = 3;
        break;
    case css::sheet::ValidationType_DATE:
        data.type = 4;
        break;
    case css::sheet::ValidationType_TIME:
        data.type = 5;
        break;
    case css::sheet::ValidationType_TEXT_LEN:
        data.type = 6;
        break;
    case css::sheet::ValidationType_CUSTOM:
        data.type = 7;
        break;
    default:
        return std::nullopt;
    }
    const Reference<css::sheet::XSheetCondition> condition(validation, UNO_QUERY_THROW);
    const auto at = condition->getSourcePosition();
    const bool isList = data.type == 3;
    data.formula1 = formulas.expressionToExcel(toQString(condition->getFormula1()), sheet, at.Row,
                                               at.Column, isList);
    const auto op = condition->getOperator();
    if (op == css::sheet::ConditionOperator_BETWEEN ||
        op == css::sheet::ConditionOperator_NOT_BETWEEN) {
        data.formula2 = formulas.expressionToExcel(toQString(condition->getFormula2()), sheet,
                                                   at.Row, at.Column, false);
    }
    return data;
}

namespace {

qint64 cellKey(int row, int column) {
    return (qint64(row) << 32) | column;
}

} // namespace

CellFacts::CellFacts(const xlsfile::XlsFacts* file, const xlsfile::SheetFact* sheet) {
    if (!file || !sheet)
        return;
    for (const auto& cell : sheet->cells)
        m_cells.emplace(cellKey(cell.row, cell.column), cell);
    m_xfFormats = file->xfFormats;
    for (const auto& cell : sheet->cellXfs)
        m_xfs[cellKey(cell.row, cell.column)] = cell.xf;
    for (const auto& formula : sheet->functionNames)
        m_functions[cellKey(formula.row, formula.column)] = formula.names;
}

const xlsfile::CellFact* CellFacts::find(int row, int column) const {
    if (m_cells.empty())
        return nullptr;
    const auto it = m_cells.find(cellKey(row, column));
    return it == m_cells.end() ? nullptr : &it->second;
}

QString CellFacts::formatCode(int row, int column) const {
    const auto it = m_xfs.find(cellKey(row, column));
    return it == m_xfs.end() ? QString() : m_xfFormats.value(it->second);
}

const QStringList* CellFacts::lostFunctions(int row, int column) const {
    const auto it = m_functions.find(cellKey(row, column));
    return it == m_functions.end() ? nullptr : &it->second;
}

bool isCachedResult(const xlsfile::CellFact& fact) {
    return fact.kind != xlsfile::CellFact::LogicalConstant &&
           fact.kind != xlsfile::CellFact::ErrorConstant;
}

QString constantFormula(const xlsfile::CellFact& fact) {
    if (fact.kind == xlsfile::CellFact::LogicalConstant)
        return fact.value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    return excel::errorText(fact.value);
}

excel::Variant factValue(const xlsfile::CellFact& fact) {
    switch (fact.kind) {
    case xlsfile::CellFact::LogicalConstant:
    case xlsfile::CellFact::CachedFormulaLogical:
        return excel::Variant(fact.value != 0);
    case xlsfile::CellFact::CachedFormulaNumber:
        return excel::Variant(fact.number);
    case xlsfile::CellFact::CachedFormulaText:
        return excel::Variant(fact.text);
    default:
        return excel::Variant::error(fact.value);
    }
}

} // namespace lo
