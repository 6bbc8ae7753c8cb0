#include "indicators/TradingSystemParameters.h"

#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/engine/CIndicatorData.h"

#include <utility>
#include <vector>

namespace {

// A formula's parameters are what a custom indicator of it reports after one
// calculation over the sample series: names and defaults in declaration order.
std::vector<std::pair<BCFString, BPrice>> FormulaParameters(const BCFString& formula)
{
    CCustomIndicatorSpec spec;
    spec.SetFormulaText(formula);
    spec.Calculate(GetSampleQuoteSeries(), nullptr);
    std::vector<std::pair<BCFString, BPrice>> parameters;
    for (int32_t i = 0; i < spec.GetInputCount(); ++i)
        parameters.emplace_back(spec.docData.texts[i], spec.calcParams.prices[i]);
    return parameters;
}

} // namespace

void CollectTradingSystemParameters(StHandle alias, BVector<BCFString>& names, BVector<BPrice>& values)
{
    CTradingSystemRec system;
    CTradingSystemRec::ReadFromFile(std::move(alias), system, false);
    CollectRuleParameters(system, names, values);
}

void CollectRuleParameters(const CTradingSystemRec& system, BVector<BCFString>& names, BVector<BPrice>& values)
{
    names.clear();
    values.clear();
    for (int32_t rule = 1; rule <= 4; ++rule)
        if (system.GetRuleType(rule) == vexil::kRuleCustomFormula)
            CollectFormulaParameters(system.GetRuleFormula(rule), names, values);
}

void CollectFormulaParameters(const BCFString& formula, BVector<BCFString>& names, BVector<BPrice>& values)
{
    for (const auto& [name, value] : FormulaParameters(formula)) {
        if (names.GetCount() >= vexil::kMaxTradingSystemParameters)
            return;
        if (names.ItemExists(name))
            continue;
        names.push_back(name);
        values.push_back(value);
    }
}

BVector<BPrice> GetFormulaParameterValues(const BCFString& formula, const BVector<BCFString>& names,
                                          const BVector<BPrice>& values)
{
    BVector<BPrice> result(uint8_t(1));
    for (const auto& [name, value] : FormulaParameters(formula)) {
        const int32_t at = names.FindItem(name);
        result.push_back(at >= 0 && at < values.GetCount() ? values[at] : value);
    }
    return result;
}
