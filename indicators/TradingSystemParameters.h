#pragma once
// The formula parameters of a trading system: the constants its custom-formula
// rules declare, collected into two parallel lists (names, default values) of at
// most five entries, and the values each rule's formula then receives. A name
// declared by two formulas is one parameter with the first formula's default.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BPrice.h"
#include "foundation/StHandle.h"

#include <cstdint>

class CTradingSystemRec;

namespace vexil {
inline constexpr int32_t kMaxTradingSystemParameters = 5;
} // namespace vexil

// Empties both lists, reads the system of the document (errors swallowed: an
// unreadable document gives the default system's parameters) and collects.
void CollectTradingSystemParameters(StHandle alias, BVector<BCFString>& names, BVector<BPrice>& values);
// Empties both lists, then collects the formulas of the custom-formula rules in
// the order Enter Long, Exit Long, Enter Short, Exit Short.
void CollectRuleParameters(const CTradingSystemRec& system, BVector<BCFString>& names, BVector<BPrice>& values);
// Appends the formula's parameters whose names are not listed yet, until five
// names are listed.
void CollectFormulaParameters(const BCFString& formula, BVector<BCFString>& names, BVector<BPrice>& values);
// The values for the formula's own parameters in its order: the value of the
// first listed name equal to the parameter's (case ignored), else the
// parameter's default.
BVector<BPrice> GetFormulaParameterValues(const BCFString& formula, const BVector<BCFString>& names,
                                          const BVector<BPrice>& values);
