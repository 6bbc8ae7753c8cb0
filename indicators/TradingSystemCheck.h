#pragma once
// Whether a trading system can run: its custom formulas must check, at least
// one rule must be a custom formula, and no chain of "same as" / "opposite of"
// references may go round in a circle.

#include <cstdint>

class CTradingSystemRec;

// The effective source of a rule of type `type`: the last reference before the
// custom-formula rule a chain ends at (each "opposite of" flipping the sense),
// 1 for a custom formula itself, 13 for a chain ending at an unused rule, or
// 1100 when no answer is reached within four steps (a circle).
int32_t ResolveRuleSource(const CTradingSystemRec& system, int32_t type);
// 0 when the system can run; 2..5 when the custom formula of rule 1..4 has a
// syntax error (the first such rule); 1000 when no rule is a custom formula;
// 1100 for a circular reference. Never throws for a bad formula.
int32_t CheckTradingSystem(const CTradingSystemRec& system);
