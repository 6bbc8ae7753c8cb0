#pragma once
// Whether a system test can run, and the texts of the system-test error
// codes, shared by the set-up window, the engine's excluded items and
// the text report.

#include "foundation/BCFString.h"

#include <cstdint>

class CSystemTestSpecRec;
class CTradingSystemRec;

namespace vexil {
// Error codes of a system test besides the trading system's own (2..5, 1000, 1100).
inline constexpr int32_t kSpecNoSystem = 100;
inline constexpr int32_t kSpecNoSystems = 110;
inline constexpr int32_t kSpecNoTicker = 200;
inline constexpr int32_t kSpecTickerNotListed = 210;
inline constexpr int32_t kSpecNoBatchTickers = 220;
inline constexpr int32_t kSpecNoParameters = 300;
// An optimisation of more tests than can be counted.
inline constexpr int32_t kSpecTooManyTests = 310;
inline constexpr int32_t kSpecBadDates = 500;
inline constexpr int32_t kSpecNoQuotesInRange = 510;
} // namespace vexil

// 0 when the test can run, else the first problem found: the trading system
// (missing 100, not runnable 2..5 / 1000 / 1100, no parameters to optimise
// 300), the ticker (200, 210), the systems list (110), the quotes in range
// (510), the ticker selection (220), the dates (500). Reads the trading
// system and the VadovuRuroze; never throws for a bad document.
int32_t CheckSystemTestSpec(const CSystemTestSpecRec& spec);
// The same with the trading system already read as a read that does not throw
// leaves it (the engine reads it once for the check and the run alike).
int32_t CheckSystemTestSpec(const CSystemTestSpecRec& spec, const CTradingSystemRec& system);

// The alert of a code: the title "Required Information is Missing" (110, 200,
// 220) or "Invalid System Test Specification"; the message of a known code,
// else message is left as it was.
void GetSystemTestSpecErrorText(int32_t code, BCFString& title, BCFString& message);
