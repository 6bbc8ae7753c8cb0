/*
 * Decides whether a system's four rules can run. CheckTradingSystem checks the custom formulas,
 * then requires at least one, and last sends the rules through ResolveRuleSource to find circles,
 * so a syntax error is reported ahead of the other two results.
 */
#include "indicators/TradingSystemCheck.h"

#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CTradingSystemRec.h"

namespace {

constexpr int32_t kNoTradingRules = 1000;
constexpr int32_t kResolveSteps = 4;

// A "same as" type becomes the matching "opposite of" and the reverse.
int32_t Flipped(int32_t type)
{
    return type <= 7 ? type + 5 : type - 5;
}

} // namespace

int32_t ResolveRuleSource(const CTradingSystemRec& system, int32_t type)
{
    int32_t previous = type;
    for (int32_t step = 0; step < kResolveSteps; ++step) {
        if (type == vexil::kRuleCustomFormula)
            return previous;
        if (type == vexil::kRuleNotUsed)
            return vexil::kRuleNotUsed;
        // Kept before each step, so that reaching a custom formula returns the reference that led
        // there. With type 8, rule 1 of type 4 and rule 2 a custom formula, the types go 8, 9, 1
        // and the answer is 9.
        previous = type;
        if (type >= 3 && type <= 6) {
            type = system.GetRuleType(type - 2);
        } else if (type >= 8 && type <= 11) {
            const int32_t target = system.GetRuleType(type - 7);
            // Flipping a custom formula's 1 would give 6, a reference to rule 4, so it is passed
            // on unchanged.
            type = target == vexil::kRuleCustomFormula ? target : Flipped(target);
        } else {
            type = Flipped(type);
        }
    }
    return vexil::kRuleCircular;
}

int32_t CheckTradingSystem(const CTradingSystemRec& system)
{
    bool anyFormula = false;
    for (int32_t rule = 1; rule <= 4; ++rule) {
        if (system.GetRuleType(rule) != vexil::kRuleCustomFormula)
            continue;
        anyFormula = true;
        CCustomIndicatorSpec spec;
        spec.SetFormulaText(system.GetRuleFormula(rule));
        int32_t start = 0;
        int32_t end = 0;
        if (spec.CheckFormula(&start, &end, true) > 0)
            return 1 + rule;
    }
    if (!anyFormula)
        return kNoTradingRules;
    for (int32_t rule = 1; rule <= 4; ++rule) {
        if (ResolveRuleSource(system, system.GetRuleType(rule)) == vexil::kRuleCircular)
            return vexil::kRuleCircular;
    }
    return 0;
}
