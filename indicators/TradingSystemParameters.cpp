#include "indicators/TradingSystemParameters.h"

#include "formula/FormulaDocuments.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/engine/CIndicatorData.h"

#include <utility>
#include <vector>

namespace {

using Parameters = std::vector<std::pair<BCFString, BPrice>>;

// What this thread's current formula evaluation found for each formula text.
// A system's rules are asked for their parameters when it is loaded, when it
// runs and for every rule it runs; within one evaluation the documents they
// may name stay as they are, so the answer is worked out once.
struct KnownParameters
{
    BCFString formula;
    Parameters parameters;
};
thread_local uint64_t tKnownGeneration = 0;
thread_local std::vector<KnownParameters> tKnown;

// A formula's parameters are what a custom indicator of it reports after one
// calculation over the sample series: names and defaults in declaration order.
Parameters FormulaParameters(const BCFString& formula)
{
    const uint64_t generation = vexil::GetFormulaLookupGeneration();
    if (generation != 0) {
        if (generation != tKnownGeneration) {
            tKnown.clear();
            tKnownGeneration = generation;
        }
        for (const KnownParameters& known : tKnown)
            if (known.formula.IsEqual(formula, true))
                return known.parameters;
    }
    CCustomIndicatorSpec spec;
    spec.SetFormulaText(formula);
    spec.Calculate(GetSampleQuoteSeries(), nullptr);
    Parameters parameters;
    for (int32_t i = 0; i < spec.GetInputCount(); ++i)
        parameters.emplace_back(spec.docData.texts[i], spec.calcParams.prices[i]);
    if (generation != 0)
        tKnown.push_back(KnownParameters{formula, parameters});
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
