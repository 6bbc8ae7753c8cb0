#pragma once
// Sign arithmetic on prices, shared by the trading-system run, its stops and plot
// series, and the formula documents' built-ins.

#include "foundation/BPrice.h"

#include <cmath>

namespace vexil {

// The magnitude of p, exact at its scaled value.
inline BPrice AbsPrice(BPrice p) { return BPrice::FromScaled(std::abs(p.GetScaled())); }

// 1, -1 or 0 as p is above, below or at 0 (compared at whole scaled units).
inline BPrice PriceSign(BPrice p) { return BPrice::FromDouble(p > 0.0 ? 1 : p < 0.0 ? -1 : 0); }

} // namespace vexil
