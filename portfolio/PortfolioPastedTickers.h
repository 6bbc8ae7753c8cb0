#pragma once
// The securities of text pasted from another program: one line a security (CR,
// LF or CRLF), the ticker first and optionally a one-letter type second. A
// ticker is 1 to 17 characters, upper-cased; only securities known to the
// caller's test are kept, in the text's order.

#include "foundation/BCFString.h"
#include "quotes/CTickerID.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace vexil {

struct PastedTickerRules
{
    // The type of an untyped ticker (0 when unknown).
    std::function<int16_t(const CTickerID& ticker)> typeOf;
    // Whether the typed security may be added.
    std::function<bool(const CTickerID& ticker)> isKnown;
};

std::vector<CTickerID> ParsePastedTickers(const BCFString& text, const PastedTickerRules& rules);
// With the VadovuRuroze's knowledge of tickers and types.
std::vector<CTickerID> ParsePastedTickers(const BCFString& text);

} // namespace vexil
