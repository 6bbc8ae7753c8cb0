#pragma once
// Sign arithmetic on prices, shared by the trading-system run, its stops and plot
// series, and the formula documents' built-ins.

#include "foundation/BPrice.h"

#include <cmath>

namespace vexil {

// The rounded tests p == 0.0, p > 0.0 and p < 0.0 without rounding, for loops
// that test every bar: the scaled value plus one half (the sum rounding takes the
// floor of) lies in [0, 1) exactly when it rounds to 0, at 1 or above exactly when
// it rounds above 0, below 0 exactly when it rounds below.
inline bool IsZeroPrice(BPrice p)
{
    const double half = p.GetScaled() + 0.5;
    return half >= 0.0 && half < 1.0;
}
inline bool IsAboveZero(BPrice p) { return p.GetScaled() + 0.5 >= 1.0; }
inline bool IsBelowZero(BPrice p) { return p.GetScaled() + 0.5 < 0.0; }

// The magnitude of p, exact at its scaled value.
inline BPrice AbsPrice(BPrice p) { return BPrice::FromScaled(std::abs(p.GetScaled())); }

// 1, -1 or 0 as p is above, below or at 0 (compared at whole scaled units).
inline BPrice PriceSign(BPrice p) { return BPrice::FromDouble(p > 0.0 ? 1 : p < 0.0 ? -1 : 0); }

} // namespace vexil
