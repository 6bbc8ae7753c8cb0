#pragma once
// The texts of a trading system: rule source names, the rule-source menu, and
// the descriptions of an execution record and of the stops that the test
// report prints. Looked up in the "TradingSystems" table by their English keys.

#include "foundation/BCFString.h"
#include "foundation/CommonStrings.h"
#include "foundation/MenuModel.h"

#include <cstdint>

class CTradingSystemExecutionRec;
class CTradingSystemStopsRec;

namespace vexil {
inline constexpr const char* kTradingSystemsTable = "TradingSystems";
inline constexpr OSType kRuleCustomFormulaCommand = FourCharCode("RulD");

// A text of the "TradingSystems" table by its English key.
inline BCFString TradingSystemText(const char* key) { return LocalizedString(kTradingSystemsTable, key); }
} // namespace vexil

// The name of rule source type 1, 3..6, 8..11 or 13; "" for any other value.
BCFString GetTradingSystemRuleTypeText(int32_t type);
// "Custom Formula" (command 'RulD'), a separator, the four Same As, a separator,
// the four Opposite of, a separator, "Not Used"; texts shown literally. The
// item at position n (from 1) is rule source type n.
vexil::MenuModel BuildTradingSystemRuleTypeMenu();
// "Market on Close/Open - Orders Taken <when>" for market orders; for order
// types above 2 the limit, stop and cancel lines that are switched on, joined
// by carriage returns ("" when none is).
BCFString GetTradingSystemOrderText(const CTradingSystemExecutionRec& execution);
// One line per enabled stop, each ended by a carriage return; "None" when no
// stop is on.
BCFString GetTradingSystemStopsText(const CTradingSystemStopsRec& stops);
