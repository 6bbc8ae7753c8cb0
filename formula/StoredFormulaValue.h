#pragma once
// The one mapping every value a formula stores goes through, whichever operator
// or built-in made it: not a number becomes 0 and an infinity the division-by-zero
// value with its sign. Comparisons, formatting and integer conversions further on
// then never meet NaN or infinity, and an overflow reads the same everywhere.

#include "foundation/BPrice.h"

#include <bit>
#include <cmath>
#include <cstdint>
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

// A word that is 0 when scaled is finite and not 0 when it is an infinity or not
// a number: a finite value less itself is +0 exactly, the others give NaN. OR-ed
// over a loop, off its chain of values, it tells whether the loop met a value the
// mapping changes at the cost of a subtraction and an or per value, which
// vectorise on every processor; only then does the loop map its values.
[[gnu::always_inline]] inline uint64_t NotFinite(double scaled)
{
    return std::bit_cast<uint64_t>(scaled - scaled);
}

// Whether the OR of NotFinite words says a value was not finite.
[[gnu::always_inline]] inline bool MetNotFinite(uint64_t notFinite)
{
    return notFinite != 0;
}

// Whether any of values[from..to] is an infinity or not a number.
inline bool AnyNotFinite(const double* scaled, int64_t from, int64_t to)
{
    uint64_t any = 0;
    for (int64_t i = from; i <= to; ++i)
        any |= NotFinite(scaled[i]);
    return MetNotFinite(any);
}

inline bool AnyNotFinite(const BPrice* values, int64_t from, int64_t to)
{
    static_assert(sizeof(BPrice) == sizeof(double), "series values are read as their scaled doubles");
    return AnyNotFinite(reinterpret_cast<const double*>(values), from, to);
}

// Maps values[from..to] in place.
void MapStoredFormulaValues(BPrice* values, int64_t from, int64_t to);

// Maps every value of a series a built-in filled by code of its own (an indicator
// kind, another document); values shared with another series are copied first.
void MapStoredFormulaValues(CCustomIndicatorEvalDataArrayRec& series);

} // namespace vexil
