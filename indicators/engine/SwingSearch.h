#pragma once
// The reversal searches of a swing (zig-zag) study: walk forward from a line while a
// swing continues and stop at the first line that reverses by the reversal amount.

#include "foundation/BPrice.h"
#include "indicators/engine/CIndicatorData.h"

#include <cstdint>

namespace vexil {
// Reversal mode: the amount is a percentage of the reference price; any other mode
// means absolute points.
inline constexpr int32_t kReversalPercent = 1;
} // namespace vexil

// Mode 1: reference x amount / 100; any other mode: the amount itself.
BPrice ReversalAmount(BPrice amount, int32_t mode, BPrice reference);

// From line index on, follows a falling swing (the smallest of the masked fields,
// zeros skipped when asked) and stops at the first line whose largest masked field
// rises to the lowest value seen plus the reversal amount. Answers the lowest line;
// extreme holds its value, reversal the completing value and index the line after it.
// Running past data's valid range sets index to -1 and answers -1. Lines without a
// usable value are passed over.
int32_t FindSwingLow(BPrice amount, int32_t mode, int16_t fieldMask, bool skipZero, const CIndicatorData& data,
                     int32_t& index, BPrice& extreme, BPrice& reversal);
// The mirror image: follows a rising swing and stops at a fall by the amount.
int32_t FindSwingHigh(BPrice amount, int32_t mode, int16_t fieldMask, bool skipZero, const CIndicatorData& data,
                      int32_t& index, BPrice& extreme, BPrice& reversal);
