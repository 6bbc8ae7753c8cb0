#pragma once
// The one mapping every value a formula stores goes through, whichever operator
// or built-in made it: not a number becomes 0 and an infinity the division-by-zero
// value with its sign. Comparisons, formatting and integer conversions further on
// then never meet NaN or infinity, and an overflow reads the same everywhere.

#include "foundation/BPrice.h"

#include <cmath>
#include <limits>

struct CCustomIndicatorEvalDataArrayRec;

namespace vexil {

// scaled itself when finite. Written as two selects, so loops over whole series
// keep their vector form.
[[gnu::always_inline]] inline double StoredFormulaValue(double scaled)
{
    const double beyond = scaled == scaled ? std::copysign(BPrice::kDivideByZero, scaled) : 0.0;
    return std::fabs(scaled) <= std::numeric_limits<double>::max() ? scaled : beyond;
}

[[gnu::always_inline]] inline BPrice StoredFormulaValue(BPrice value)
{
    return BPrice::FromScaled(StoredFormulaValue(value.GetScaled()));
}

// Maps every value of a series a built-in filled by code of its own (an indicator
// kind, another document); values shared with another series are copied first.
void MapStoredFormulaValues(CCustomIndicatorEvalDataArrayRec& series);

} // namespace vexil
